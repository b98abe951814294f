# telvo_area(name dir LIBS ...): one static library per area, sources globbed.
function(telvo_area name dir)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(telvo_${name} STATIC ${srcs})
  target_include_directories(telvo_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(telvo_${name} PUBLIC ${A_LIBS} telvo_pch)
  target_precompile_headers(telvo_${name} REUSE_FROM telvo_pch)
endfunction()

# telvo_tests(LIBS ...): every tst_*.cpp of the calling folder becomes one Qt Test
# executable registered with CTest, run offscreen. The test folders are included
# into tests/CMakeLists.txt (not added as subdirectories), so every test target
# shares one folder, one set of Qt Test defines and one precompiled header.
function(telvo_tests)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  get_filename_component(dirname ${dir} NAME)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tst_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${dir}/*.h)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    set(exe ${dirname}_${base})
    add_executable(${exe} ${t} ${helpers})
    target_include_directories(${exe} PRIVATE ${dir})
    target_link_libraries(${exe} PRIVATE ${A_LIBS} telvo_testfixtures telvo_testhook)
    target_precompile_headers(${exe} REUSE_FROM telvo_testfixtures)
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 900)
  endforeach()
endfunction()
