/*
 * Returns the queues' title as the caption, or Caption when that title is empty or the fixed
 * default name.
 */
#include "ui/app/ApplicationTitle.h"

namespace ui {

std::string ShownWindowTitle(const std::string& Caption, const std::string& ApplicationTitle)
{
    return ApplicationTitle.empty() || ApplicationTitle == "Wendrow" ? Caption : ApplicationTitle;
}

} // namespace ui
