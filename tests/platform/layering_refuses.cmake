# The layering check refuses what it is meant to refuse: on a copy of the
# sources it passes as they stand, then each case below puts a few files (or
# one CMakeLists.txt line) into the copy, and the check must fail naming the
# file that breaks the rule, whatever way its include is written. The real
# sources are never touched.
# The check at the link is given a copy of the built libraries' folder in
# which one archive holds one more member, compiled here from a case's file.
# Run: cmake -DROOT=<source folder> -DWORK=<scratch folder> -DCHECK=<layering.cmake> -DCXX=<C++ compiler>
#      -DNM=<nm> -DAR=<ar> -DLIBRARY_DIR=<folder of the built libtelvo_*.a> -P layering_refuses.cmake
cmake_minimum_required(VERSION 3.25)
foreach(given ROOT WORK CHECK CXX NM AR LIBRARY_DIR)
  if(NOT ${given})
    message(FATAL_ERROR "layering_refuses.cmake needs -D${given}=...")
  endif()
endforeach()

set(copy ${WORK}/tree)
file(REMOVE_RECURSE ${copy})
file(MAKE_DIRECTORY ${copy})
file(COPY ${ROOT}/src DESTINATION ${copy})
file(COPY ${ROOT}/CMakeLists.txt DESTINATION ${copy})

set(failures "")

# Runs the check on the copy (given files, on those alone); `passes` TRUE or
# FALSE, its words in `words`. The archives of `link_archives`, when set, are
# read at the link.
set(link_archives "")
function(run_check passes words)
  set(only "")
  if(ARGN)
    set(only "-DONLY=${ARGN}")
  endif()
  set(link "")
  if(link_archives)
    set(link -DNM=${NM} -DLIBRARY_DIR=${link_archives})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -DCXX=${CXX} "${only}" ${link} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    set(${passes} TRUE PARENT_SCOPE)
  else()
    set(${passes} FALSE PARENT_SCOPE)
  endif()
  string(REGEX REPLACE "[ \t\r\n]+" " " all "${out} ${err}")
  set(${words} "${all}" PARENT_SCOPE)
endfunction()

# One case: the files written into the copy (pairs of path and text; a text
# "->target" makes the path a symbolic link to the target), and the words the
# failure must hold; empty words mean the check must still pass. The check
# examines the files written, which is where each case breaks the rule.
function(expect name expected)
  set(files ${ARGN})
  set(written "")
  while(files)
    list(POP_FRONT files path text)
    string(REPLACE "@COPY@" "${copy}" text "${text}")
    if(text MATCHES "^->(.*)$")
      file(CREATE_LINK ${CMAKE_MATCH_1} ${copy}/${path} SYMBOLIC)
    else()
      string(REPLACE "|" "\n" text "${text}")
      file(WRITE ${copy}/${path} "${text}\n")
    endif()
    list(APPEND written ${path})
  endwhile()
  run_check(passes words ${written})
  foreach(path IN LISTS written)
    file(REMOVE ${copy}/${path})
  endforeach()
  judge()
endfunction()

# The verdict on a case, in the scope of the case's function: the check
# passed where `expected` is empty, or failed naming it.
macro(judge)
  if(expected STREQUAL "")
    if(NOT passes)
      set(failures "${failures}\n${name}: the check failed: ${words}" PARENT_SCOPE)
    endif()
  elseif(passes)
    set(failures "${failures}\n${name}: the check passed" PARENT_SCOPE)
  else()
    string(FIND "${words}" "${expected}" at)
    if(at LESS 0)
      set(failures "${failures}\n${name}: the failure does not name ${expected}: ${words}" PARENT_SCOPE)
    endif()
  endif()
endmacro()

run_check(passes words)
if(NOT passes)
  message(FATAL_ERROR "The copy of the sources fails the check as it stands: ${words}")
endif()

# A writer that includes the master screen's header and names the class in a
# comment: the word does not help it.
expect("a writer naming the class" "src/library/ShelfWriter.cpp is a writer or store"
       src/library/ShelfWriter.cpp
       "#include \"platform/db/SqlQuery.h\"|#include \"platform/ui/MasterScreen.h\"|// Not a MasterScreen: it writes the rows of a MasterScreen's table.")
# A store known by what it includes (it writes through a transaction), and the header beside it.
expect("a store by its includes" "src/inventory/Shelves.cpp is a writer or store"
       src/inventory/Shelves.cpp
       "#include \"platform/db/Retry.h\"|#include \"platform/ui/Pictures.h\"")
expect("the header of a store" "src/hr/Shelves.h is a writer or store"
       src/hr/Shelves.cpp "#include \"hr/Shelves.h\"|#include \"platform/db/Transaction.h\""
       src/hr/Shelves.h "#pragma once|#include \"platform/ui/Combo.h\"")
# The libraries without widgets, whatever the spelling of the include.
expect("the data layer" "src/platform/db/Shelf.cpp (telvo_platform_db, a library without widgets)"
       src/platform/db/Shelf.cpp "#include \"platform/ui/Grid.h\"")
expect("the report engine, angle brackets and blanks"
       "src/platform/report/Shelf.h (telvo_platform_report, a library without widgets)"
       src/platform/report/Shelf.h "#pragma once|  #  include <platform/ui/DateEdit.h>")
expect("the core, a relative path" "src/platform/core/Shelf.cpp (telvo_platform_core, a library without widgets)"
       src/platform/core/Shelf.cpp "#include \"../ui/Combo.h\"")
# A screen includes the master screen's header; a comment that only names an
# include is no include.
expect("a screen" "" src/library/frmShelf.cpp "#include \"platform/ui/MasterScreen.h\"")
expect("a commented include" "" src/platform/db/Shelf.cpp "// #include \"platform/ui/Grid.h\" is not wanted here")
# The include forms a check over include lines lets through; the compiler
# reads a platform/ui header through each of them.
expect("a path up from an area" "src/library/ShelfWriter.cpp is a writer or store"
       src/library/ShelfWriter.cpp "#include \"../platform/ui/Grid.h\"")
expect("a path through ./" "src/platform/machine/Shelf.cpp (telvo_platform_machine, a library without widgets)"
       src/platform/machine/Shelf.cpp "#include \"./platform/ui/Grid.h\"")
expect("a doubled slash" "src/platform/report/Shelf.cpp (telvo_platform_report, a library without widgets)"
       src/platform/report/Shelf.cpp "#include <platform//ui/DateEdit.h>")
expect("an include through a macro" "src/inventory/ShelfStore.cpp is a writer or store"
       src/inventory/ShelfStore.cpp "#define SHELF_VIEW \"platform/ui/Combo.h\"|#include SHELF_VIEW")
expect("a store through an area header" "src/inventory/ShelfStore.cpp is a writer or store"
       src/inventory/ShelfStore.cpp "#include \"inventory/ShelfView.h\""
       src/inventory/ShelfView.h "#pragma once|#include \"platform/ui/Grid.h\"")
expect("the core through an area header"
       "src/platform/core/Shelf.cpp (telvo_platform_core, a library without widgets)"
       src/platform/core/Shelf.cpp "#include \"library/ShelfView.h\""
       src/library/ShelfView.h "#pragma once|#include \"platform/ui/MasterScreen.h\"")
# ... and three more: a header that is a symbolic link to a platform/ui one,
# an absolute path, and #include_next.
expect("a symbolic link" "src/platform/db/Shelf.cpp (telvo_platform_db, a library without widgets)"
       src/library/ShelfGrid.h "->../platform/ui/Grid.h"
       src/platform/db/Shelf.cpp "#include \"library/ShelfGrid.h\"")
expect("an absolute path" "src/hr/PayWriter.cpp is a writer or store"
       src/hr/PayWriter.cpp "#include \"@COPY@/src/platform/ui/Pictures.h\"")
expect("an include_next" "src/platform/db/Shelf.h (telvo_platform_db, a library without widgets)"
       src/platform/db/Shelf.h "#pragma once|#include_next <platform/ui/Combo.h>")
# A writer known by a write header named with "./" in its path.
expect("a writer by a spelled-out path" "src/exams/Marks.cpp is a writer or store"
       src/exams/Marks.cpp "#include \"platform/db/./Transaction.h\"|#include \"platform/ui/Grid.h\"")
# A file the preprocessor cannot read through is refused, not let by.
expect("an include it cannot follow" "The preprocessor cannot read the includes"
       src/platform/db/Shelf.cpp "#include SHELF_NOWHERE")

# The report engine linked with the screens.
file(READ ${copy}/CMakeLists.txt cmake_text)
string(REPLACE "telvo_area(platform_report src/platform/report LIBS telvo_platform_db"
               "telvo_area(platform_report src/platform/report LIBS telvo_platform_ui telvo_platform_db" linked
               "${cmake_text}")
if(linked STREQUAL cmake_text)
  list(APPEND failures "the platform_report line of CMakeLists.txt is not where this test looks for it")
else()
  file(WRITE ${copy}/CMakeLists.txt "${linked}")
  run_check(passes words src/platform/report/ReportQuery.h)
  file(WRITE ${copy}/CMakeLists.txt "${cmake_text}")
  string(FIND "${words}" "links telvo_platform_report with telvo_platform_ui" at)
  if(passes OR at LESS 0)
    list(APPEND failures "the report engine linked with platform_ui: ${words}")
  endif()
endif()

# --- at the link: a declaration written out and a call, no include ---
# One case: the file compiled into its library's archive (a copy, beside
# links to the other archives), then the check run on the file and the
# archives. `expected` as for expect(). With `unit` set, the file is
# compiled as the unity build compiles it: included, after a file of its
# folder that names nothing of the case, into the unit of that name, which
# lies where the build puts it beside the archives.
set(archives ${WORK}/archives)
set(unit "")
function(expect_at_link name expected lib path text)
  file(REMOVE_RECURSE ${archives})
  file(MAKE_DIRECTORY ${archives})
  file(GLOB built ${LIBRARY_DIR}/libtelvo_*.a)
  foreach(a IN LISTS built)
    get_filename_component(n ${a} NAME)
    if(n STREQUAL "lib${lib}.a")
      file(COPY ${a} DESTINATION ${archives})
    else()
      file(CREATE_LINK ${a} ${archives}/${n} SYMBOLIC)
    endif()
  endforeach()
  string(REPLACE "|" "\n" text "${text}")
  file(WRITE ${copy}/${path} "${text}\n")
  get_filename_component(member ${path} NAME)
  set(compiled ${copy}/${path})
  set(neighbour "")
  if(unit)
    get_filename_component(folder ${copy}/${path} DIRECTORY)
    set(neighbour ${folder}/ShelfNeighbour.cpp)
    file(WRITE ${neighbour} "int shelfNeighbour() { return 1; }\n")
    set(compiled ${archives}/CMakeFiles/${lib}.dir/Unity/${unit})
    file(WRITE ${compiled} "/* generated by CMake */\n\n#include \"${neighbour}\"\n\n#include \"${copy}/${path}\"\n\n")
    set(member ${unit})
  endif()
  execute_process(COMMAND ${CXX} -x c++ -std=c++20 -c ${compiled} -o ${archives}/${member}.o
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0)
    execute_process(COMMAND ${AR} r ${archives}/lib${lib}.a ${archives}/${member}.o RESULT_VARIABLE rc
                    ERROR_VARIABLE err)
  endif()
  if(NOT rc EQUAL 0)
    file(REMOVE ${copy}/${path} ${neighbour})
    set(failures "${failures}\n${name}: the case's file was not added to lib${lib}.a: ${err}" PARENT_SCOPE)
    return()
  endif()
  set(link_archives ${archives})
  run_check(passes words ${path})
  file(REMOVE ${copy}/${path} ${neighbour})
  judge()
endfunction()

# The data layer clears a screen's form through a declaration of its own:
# named by the source file and the line of the call, compiled alone and in a
# unit of the unity build.
set(clear_shelf "class QWidget;|namespace telvo::ui {|void clearForm(QWidget* form);|}|\
void clearShelf(QWidget* form) { telvo::ui::clearForm(form); }")
expect_at_link("the data layer calls a screen function"
               "telvo_platform_db calls up the layers: src/platform/db/Shelf.cpp:5 uses \
telvo::ui::clearForm(QWidget*), defined in telvo_platform_ui, which telvo_platform_db does not link"
               telvo_platform_db src/platform/db/Shelf.cpp "${clear_shelf}")
set(unit unity_97_cxx.cxx)
expect_at_link("the data layer calls a screen function from a unit"
               "telvo_platform_db calls up the layers: src/platform/db/Shelf.cpp:5 (in unity_97_cxx.cxx.o) uses \
telvo::ui::clearForm(QWidget*)"
               telvo_platform_db src/platform/db/Shelf.cpp "${clear_shelf}")
set(unit "")
# An area calls into an area that is not below it (the masters link nothing of the library's).
set(register_shelves "namespace telvo::masters {|void registerScreens();|}|\
void registerShelves() {|    telvo::masters::registerScreens();|}")
expect_at_link("an area calls an area it does not link"
               "telvo_library calls up the layers: src/library/ShelfScreens.cpp:5 uses telvo::masters::registerScreens()"
               telvo_library src/library/ShelfScreens.cpp "${register_shelves}")
set(unit unity_98_cxx.cxx)
expect_at_link("an area calls an area it does not link from a unit"
               "telvo_library calls up the layers: src/library/ShelfScreens.cpp:5 (in unity_98_cxx.cxx.o) uses \
telvo::masters::registerScreens()"
               telvo_library src/library/ShelfScreens.cpp "${register_shelves}")
set(unit "")
# Down the layers the same way is no fault: the data layer calls the core.
expect_at_link("the data layer calls the core" "" telvo_platform_db src/platform/db/Shelf.cpp
               "namespace telvo {|int daysInMonth(int month, int year);|}|\
int shelfDays() { return telvo::daysInMonth(2, 2024); }")
file(REMOVE_RECURSE ${archives})

file(REMOVE_RECURSE ${copy})
if(failures)
  message(FATAL_ERROR "The layering check let through:${failures}")
endif()
message(STATUS "The layering check refuses every case.")
