# Event sounds through libcanberra, loaded when the first sound plays (its headers only here).
find_package(PkgConfig REQUIRED)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
add_library(ostrand_platform_sound STATIC ${CMAKE_CURRENT_LIST_DIR}/SoundPlayer.cpp)
target_include_directories(ostrand_platform_sound PUBLIC ${PROJECT_SOURCE_DIR})
target_include_directories(ostrand_platform_sound PRIVATE ${CANBERRA_INCLUDE_DIRS})
target_link_libraries(ostrand_platform_sound PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(ostrand_platform_sound PROPERTIES AUTOMOC OFF)
