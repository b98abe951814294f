# telvo_area(name dir LIBS ... [EXCLUDE subfolder/...]): one static library per
# area, sources globbed; a subfolder named after EXCLUDE holds a program's own
# sources (the picture decoder's main) and stays out of the library.
function(telvo_area name dir)
  cmake_parse_arguments(A "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  foreach(x ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${x}")
  endforeach()
  if(NOT srcs)
    set(srcs ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(telvo_${name} STATIC ${srcs})
  if(TELVO_UNITY)
    set_target_properties(telvo_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TELVO_UNITY_BATCH})
    foreach(f ${TELVO_UNITY_APART})
      if(f MATCHES "^${dir}/")
        set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  target_include_directories(telvo_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(telvo_${name} PUBLIC ${A_LIBS} telvo_pch)
  target_precompile_headers(telvo_${name} REUSE_FROM telvo_pch)
endfunction()

# telvo_test_moc(exe source helpers): a test program's own meta-object code. Each
# test file declares its test class and includes "<file>.moc" at its end; that is
# all the test programs need moc for, so moc reads the test file alone, without
# the Qt headers' include paths (its output is the same), instead of the build's
# automatic moc step. That step costs a test program two to four seconds of
# processor time (scanning, the compiler's macros, and an empty unit compiled
# with the tests' large precompiled header), which over the suite's programs is a
# sixth of the build. A folder whose shared headers declare objects of their own
# keeps the automatic step.
function(telvo_test_moc exe source helpers)
  foreach(h ${helpers})
    file(STRINGS ${h} objects REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(objects)
      return()
    endif()
  endforeach()
  get_filename_component(base ${source} NAME_WE)
  set(mocdir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_moc)
  add_custom_command(OUTPUT ${mocdir}/${base}.moc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${mocdir}
    COMMAND Qt6::moc ${source} -o ${mocdir}/${base}.moc
    DEPENDS ${source}
    COMMENT "Generating the meta-object code of ${exe}"
    VERBATIM)
  target_sources(${exe} PRIVATE ${mocdir}/${base}.moc)
  set_source_files_properties(${mocdir}/${base}.moc PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories(${exe} PRIVATE ${mocdir})
  set_target_properties(${exe} PROPERTIES AUTOMOC OFF)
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
    telvo_test_moc(${exe} ${t} "${helpers}")
    target_link_libraries(${exe} PRIVATE ${A_LIBS} telvo_testfixtures telvo_testhook)
    target_precompile_headers(${exe} REUSE_FROM telvo_testfixtures)
    add_test(NAME ${exe} COMMAND ${exe})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" TIMEOUT 900)
  endforeach()
endfunction()
