# GIF decoder and composer (plain C++), the animated GIF image control and the
# timer component (Qt Widgets).
add_library(ostrand_controls_gifdecoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GIFDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GIFComposer.cpp)
target_include_directories(ostrand_controls_gifdecoder PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_gifdecoder)

add_library(ostrand_controls_gif STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TimerEx.h
  ${CMAKE_CURRENT_LIST_DIR}/TimerEx.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GIFImage.h
  ${CMAKE_CURRENT_LIST_DIR}/GIFImage.cpp)
target_include_directories(ostrand_controls_gif PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_controls_gif PUBLIC ostrand_controls_gifdecoder Qt6::Core Qt6::Gui Qt6::Widgets Threads::Threads)
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_gif)
