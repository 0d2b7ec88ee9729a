/*
 * Copies the name-conversion and transfer-decision settings out of the settings record into the
 * option structs that the planning and decision code take, field by field, so each call sees the
 * settings as they stand at that moment.
 */
#pragma once
// The transfer rules' settings taken from the program's settings record.
#include "ui/model/Options.h"
#include "ui/transfer/NameConversions.h"
#include "ui/transfer/TransferDecision.h"

namespace ui {

inline TConversionOptions ConversionOptionsFrom(const TOptions& Options)
{
    TConversionOptions c;
    c.UseShortName = Options.ConversionUseShortName;
    c.Case = Options.ConversionCase;
    c.Spaces = Options.ConversionSpaces;
    c.Char = Options.ConversionChar;
    c.CaseDown = Options.ConversionCaseDown;
    c.SpacesDown = Options.ConversionSpacesDown;
    c.CharDown = Options.ConversionCharDown;
    return c;
}

// The decider sees the record's age, resume, confirmation and file-type settings through this
// copy; any other field of TDecisionOptions keeps its default.
inline TDecisionOptions DecisionOptionsFrom(const TOptions& Options)
{
    TDecisionOptions d;
    d.NoXferOlder = Options.NoXferOlder;
    d.TryToResume = Options.TryToResume;
    d.ConfirmRestarts = Options.ConfirmRestarts;
    d.ConfirmOverwrites = Options.ConfirmOverwrites;
    d.FileTypes = Options.FileTypes;
    return d;
}

} // namespace ui
