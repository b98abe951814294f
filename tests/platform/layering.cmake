# The layering of the platform, checked over the sources:
#  - only screens include platform/ui/MasterScreen.h: a file that includes it
#    names MasterScreen beyond its include line (derives from it, builds one or
#    asks its rights check); writers and value types take the parsers, the
#    entry list, the row writer and the error numbers from their own headers;
#  - the report engine includes nothing of the screens and its library does
#    not link platform_ui.
# Run: cmake -DROOT=<source folder> -P layering.cmake
file(GLOB_RECURSE sources ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
set(failures "")
foreach(f ${sources})
  file(READ ${f} text)
  if(text MATCHES "#include \"platform/ui/MasterScreen.h\"")
    string(REPLACE "#include \"platform/ui/MasterScreen.h\"" "" rest "${text}")
    if(NOT rest MATCHES "MasterScreen")
      list(APPEND failures "${f} includes platform/ui/MasterScreen.h but is no screen")
    endif()
  endif()
  if(f MATCHES "/src/platform/(report|core|db)/" AND text MATCHES "#include \"platform/ui/")
    list(APPEND failures "${f} includes a header of platform/ui")
  endif()
endforeach()
file(READ ${ROOT}/CMakeLists.txt cmake_text)
string(REGEX MATCH "telvo_area\\(platform_report[^\n]*" report_line "${cmake_text}")
if(report_line MATCHES "telvo_platform_ui")
  list(APPEND failures "CMakeLists.txt links platform_report with platform_ui: ${report_line}")
endif()
if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
message(STATUS "The platform layering holds.")
