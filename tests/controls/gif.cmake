# Tests of the GIF decoder, the animated GIF image control and the timer.
# giflib is the reference decoder and makes the test images.
find_package(GIF REQUIRED)

add_library(ostrand_gif_testfiles STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gif/GIFTestFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif/GIFReference.cpp)
target_include_directories(ostrand_gif_testfiles PUBLIC ${CMAKE_CURRENT_LIST_DIR}/gif)
target_link_libraries(ostrand_gif_testfiles PUBLIC GIF::GIF)

ostrand_add_test(gif_decoder_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif/GIFDecoderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gif/GIFAgainstGiflibTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/gif/GIFDamagedInputTest.cpp
  LIBS ostrand_controls_gifdecoder ostrand_gif_testfiles
  LABELS sanitize controls)

ostrand_add_test(gif_timer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif/TimerExTest.cpp
          QT_MAIN widgets
  LIBS ostrand_controls_gif
  LABELS sanitize controls)

ostrand_add_test(gif_image_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif/GIFImageTest.cpp
          QT_MAIN widgets
  LIBS ostrand_controls_gif ostrand_gif_testfiles Qt6::Test
  LABELS controls)

# The fuzz target of the decoder and composer (see ostrand_add_fuzz_target).
ostrand_add_fuzz_target(gif_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gif/GIFFuzz.cpp
          ${PROJECT_SOURCE_DIR}/controls/gif/GIFDecoder.cpp
          ${PROJECT_SOURCE_DIR}/controls/gif/GIFComposer.cpp
  LABELS controls sanitize)
