# The layering of the platform, checked over the headers each source file
# really reads, as the compiler finds them (never over the words a file
# contains, nor over how an include is spelled):
#  - the libraries that hold no widget (the core, the data layer, the machine
#    readers and the report engine) do not link platform_ui, and no file of
#    theirs reads a header of platform/ui;
#  - no file of a library that does not link platform_ui (directly or through
#    the libraries it links) reads a header of platform/ui;
#  - writers and stores hold no widget in any library: a file named as one
#    (...Writer, ...Store, ...Stores), a file that writes through the data
#    layer's transactions, locks and key series, and the header of either,
#    read no header of platform/ui.
# What a file reads is what the compiler's preprocessor reports for it
# (-MM -MG, with the include folder every library is given): every header
# included however it is named (a relative or absolute path, "./" or "//" in
# it, a macro, #include_next, a symbolic link) and every header those include
# in turn. A file the preprocessor cannot read through fails the check.
# And at the link, over what the libraries' archives really hold: no library
# uses a symbol that only a library it does not link (directly or through
# the libraries it links) defines. A declaration written out by hand and a
# call pass the include rules; the undefined symbol in the archive shows the
# call. Only strong definitions count: an inline function or a template's
# instance is weak, emitted by every library that uses it, and its header is
# the include rules' to judge. A call found so is named by the source file
# that makes it and the line that names the function: an archive member's
# own source, or, for a member of the unity build, the one of the sources its
# unit includes (CMakeFiles/<library>.dir/Unity/ beside the archives) that
# names it.
# Run: cmake -DROOT=<source folder> -DCXX=<C++ compiler> [-DONLY=<files under ROOT, ;-separated>]
#      [-DNM=<nm> -DLIBRARY_DIR=<folder of the built libtelvo_*.a>] -P layering.cmake
# ONLY limits the files examined (the refusal test's cases); every file of
# src/ by default. Without LIBRARY_DIR the archives are not read.
cmake_minimum_required(VERSION 3.25)

set(widget_free_libraries telvo_platform_core telvo_platform_db telvo_platform_picture telvo_platform_machine
    telvo_platform_report)
# The data layer's headers a file includes to write: a file including one is a writer.
set(write_headers Retry Transaction DocumentLock KeyAllocator NumberAllocator MasterHold RowWriter BulkWriter
    MasterRowWriter)
list(JOIN write_headers "|" write_alternatives)
set(write_include "[\"<]platform/db/(${write_alternatives})\\.h[\">]")

# --- the libraries, their folders and what they link, from CMakeLists.txt ---
file(STRINGS ${ROOT}/CMakeLists.txt cmake_lines)
set(libraries "")
foreach(line IN LISTS cmake_lines)
  if(line MATCHES "^set\\(TELVO_PLATFORM ([^)]*)\\)")
    string(REGEX REPLACE "[ \t]+" ";" platform_libs "${CMAKE_MATCH_1}")
  endif()
endforeach()
foreach(line IN LISTS cmake_lines)
  if(line MATCHES "^telvo_area\\(([A-Za-z_]+)[ \t]+([^ \t]+)[ \t]+LIBS[ \t]+([^)]*)\\)")
    set(lib telvo_${CMAKE_MATCH_1})
    set(dir_${lib} ${CMAKE_MATCH_2})
    # What follows EXCLUDE names a program's own subfolder, not a library.
    string(REGEX REPLACE "[ \t]+EXCLUDE[ \t].*$" "" links "${CMAKE_MATCH_3}")
    string(REPLACE "\${TELVO_PLATFORM}" "${platform_libs}" links "${links}")
    string(REGEX REPLACE "[ \t]+" ";" links "${links}")
    set(links_${lib} ${links})
    list(APPEND libraries ${lib})
  endif()
endforeach()
if(NOT libraries)
  message(FATAL_ERROR "No telvo_area line found in ${ROOT}/CMakeLists.txt")
endif()

# The libraries a library links, itself included, directly or through what it links.
function(closure_of lib out)
  set(seen "")
  set(todo ${lib})
  while(todo)
    list(POP_FRONT todo l)
    if(l IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${l})
    if(DEFINED links_${l})
      list(APPEND todo ${links_${l}})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether a library reaches platform_ui through what it links.
function(reaches_ui lib out)
  closure_of(${lib} reached)
  if("telvo_platform_ui" IN_LIST reached)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

set(failures "")
foreach(lib IN LISTS libraries)
  reaches_ui(${lib} ui_${lib})
  if(lib IN_LIST widget_free_libraries AND ui_${lib})
    list(APPEND failures "CMakeLists.txt links ${lib} with telvo_platform_ui, a library of widgets")
  endif()
endforeach()
foreach(lib IN LISTS widget_free_libraries)
  if(NOT lib IN_LIST libraries)
    list(APPEND failures "CMakeLists.txt defines no library ${lib}")
  endif()
endforeach()

# The library of a file: the one whose folder holds it (the deepest); none for the executable's own.
function(library_of file out)
  set(best "")
  set(best_length 0)
  foreach(lib IN LISTS libraries)
    set(dir "${ROOT}/${dir_${lib}}/")
    string(LENGTH "${dir}" length)
    string(FIND "${file}" "${dir}" at)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best ${lib})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# --- the files examined: every file of src/, or those ONLY names ---
if(DEFINED ONLY)
  set(candidates "")
  foreach(f IN LISTS ONLY)
    list(APPEND candidates ${ROOT}/${f})
  endforeach()
  # Whether a header is a writer's is told by the source beside it.
  set(sources ${candidates})
  foreach(f IN LISTS candidates)
    string(REGEX REPLACE "\\.h$" ".cpp" source "${f}")
    if(NOT source IN_LIST sources AND EXISTS ${source})
      list(APPEND sources ${source})
    endif()
  endforeach()
else()
  file(GLOB_RECURSE sources ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
  set(candidates ${sources})
endif()

# --- which files are writers, by their names and their own include lines ---
set(writers "")
foreach(f IN LISTS sources)
  file(STRINGS ${f} includes_of_file REGEX "^[ \t]*#[ \t]*include")
  set(writes FALSE)
  foreach(line IN LISTS includes_of_file)
    # "platform/db/./Transaction.h" and "platform//db/Transaction.h" are the same header.
    string(REGEX REPLACE "/(\\./)+" "/" line "${line}")
    string(REGEX REPLACE "//+" "/" line "${line}")
    if(line MATCHES "${write_include}")
      set(writes TRUE)
    endif()
  endforeach()
  get_filename_component(name ${f} NAME_WE)
  if(name MATCHES "(Writer|Store|Stores)$")
    list(APPEND writers ${f})
  elseif(writes AND NOT f MATCHES "/src/platform/ui/")
    list(APPEND writers ${f})
  endif()
endforeach()
# The header of a writer is a writer's too.
foreach(f IN LISTS writers)
  if(f MATCHES "\\.cpp$")
    string(REGEX REPLACE "\\.cpp$" ".h" header "${f}")
    if(EXISTS ${header} AND NOT header IN_LIST writers)
      list(APPEND writers ${header})
    endif()
  endif()
endforeach()

# --- the files a rule applies to: those of libraries without platform_ui, and writers ---
set(examined "")
foreach(f IN LISTS candidates)
  library_of(${f} lib)
  if(f IN_LIST writers OR (lib AND (lib IN_LIST widget_free_libraries OR NOT ui_${lib})))
    list(APPEND examined ${f})
  endif()
endforeach()

# --- what each of them reads, as the preprocessor finds it ---
# Qt's headers are not given (-MG lists a header it does not find and goes
# on), so only our own headers are read and the run stays short.
file(REAL_PATH ${ROOT}/src/platform/ui real_ui)
foreach(f IN LISTS examined)
  set(ui_${f} "")
endforeach()
if(examined)
  execute_process(COMMAND ${CXX} -x c++ -std=c++20 -MM -MG -w -I ${ROOT}/src ${examined}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE rules ERROR_VARIABLE words)
  if(NOT rc EQUAL 0)
    string(REPLACE "${ROOT}/" "" words "${words}")
    message(FATAL_ERROR "The preprocessor cannot read the includes of every file:\n${words}")
  endif()
  # One rule a file: "<object>: <the file> <what it reads>...", lines continued by a backslash.
  string(REPLACE "\\\n" " " rules "${rules}")
  string(REPLACE ";" "\\;" rules "${rules}")
  string(REPLACE "\n" ";" rules "${rules}")
  foreach(rule IN LISTS rules)
    if(NOT rule MATCHES "^[^:]*:[ \t]*(.*)$")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_1}" reads)
    separate_arguments(reads UNIX_COMMAND "${reads}")
    list(POP_FRONT reads file)
    foreach(header IN LISTS reads)
      if(DEFINED real_${header})
        set(real ${real_${header}})
      elseif(EXISTS ${header})
        file(REAL_PATH ${header} real)
        set(real_${header} ${real})
      else()
        # A header the preprocessor did not find: a platform/ui one is still asked for.
        set(real ${header})
        if(header MATCHES "(^|/)platform/+ui/")
          set(real ${real_ui}/missing)
        endif()
        set(real_${header} ${real})
      endif()
      string(FIND "${real}" "${real_ui}/" at)
      if(at EQUAL 0)
        string(REPLACE "${real_ui}/" "src/platform/ui/" shown_header "${real}")
        if(header MATCHES "(^|/)platform/+ui/" AND NOT EXISTS ${header})
          set(shown_header ${header})
        endif()
        list(APPEND ui_${file} ${shown_header})
      endif()
    endforeach()
  endforeach()
endif()

foreach(f IN LISTS examined)
  if(NOT ui_${f})
    continue()
  endif()
  string(REPLACE "${ROOT}/" "" shown "${f}")
  list(REMOVE_DUPLICATES ui_${f})
  list(JOIN ui_${f} ", " headers)
  library_of(${f} lib)
  if(lib AND lib IN_LIST widget_free_libraries)
    list(APPEND failures "${shown} (${lib}, a library without widgets) reads ${headers}")
  elseif(lib AND NOT ui_${lib})
    list(APPEND failures "${shown} (${lib}, which does not link telvo_platform_ui) reads ${headers}")
  endif()
  if(f IN_LIST writers)
    list(APPEND failures "${shown} is a writer or store (it holds no widget) and reads ${headers}")
  endif()
endforeach()

# --- the calls between the libraries, as their archives' symbols show them ---
if(DEFINED LIBRARY_DIR)
  if(NOT NM)
    message(FATAL_ERROR "The archives are read with nm: give -DNM=<nm>")
  endif()
  # The archives read: every area's, and the libraries of ours they link.
  set(archived ${libraries})
  foreach(lib IN LISTS libraries)
    foreach(l IN LISTS links_${lib})
      if(l MATCHES "^telvo_" AND NOT l IN_LIST archived)
        list(APPEND archived ${l})
      endif()
    endforeach()
  endforeach()
  set(read "")
  set(files "")
  foreach(lib IN LISTS archived)
    set(archive_${lib} ${LIBRARY_DIR}/lib${lib}.a)
    if(NOT EXISTS ${archive_${lib}})
      list(APPEND failures "${lib} is not built (no ${archive_${lib}}): build the libraries before this check")
      continue()
    endif()
    list(APPEND read ${lib})
    list(APPEND files lib${lib}.a)
  endforeach()
  # Every archive in one run of nm each way, each line "lib<name>.a[<member>]: <symbol> <type> ...".
  function(symbols_of out)
    execute_process(COMMAND ${NM} -P -A ${ARGN} ${files} WORKING_DIRECTORY ${LIBRARY_DIR} RESULT_VARIABLE rc
                    OUTPUT_VARIABLE listing ERROR_VARIABLE words)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "nm cannot read the archives of ${LIBRARY_DIR}: ${words}")
    endif()
    set(${out} "${listing}" PARENT_SCOPE)
  endfunction()
  if(read)
    # The strong global definitions, by library.
    symbols_of(defined -g --defined-only)
    string(REGEX MATCHALL "lib[A-Za-z0-9_]+\\.a\\[[^]\n]*\\]: [^ \n]+ [ABCDGIRST] " defined "${defined}")
    foreach(d IN LISTS defined)
      string(REGEX REPLACE "^lib([A-Za-z0-9_]+)\\.a\\[[^]]*\\]: ([^ ]+) .*$" "\\1;\\2" d "${d}")
      list(GET d 0 lib)
      list(GET d 1 symbol)
      list(APPEND defined_${symbol} ${lib})
    endforeach()
    # The symbols each library uses and does not define, once per library.
    symbols_of(used -u)
    string(REGEX REPLACE "\\.a\\[[^]\n]*\\]:" ".a:" used "${used}")
    string(REGEX MATCHALL "lib[A-Za-z0-9_]+\\.a: [^ \n]+ U" used "${used}")
    list(REMOVE_DUPLICATES used)
  endif()
  foreach(lib IN LISTS read)
    closure_of(${lib} reach_${lib})
    set(up_${lib} "")
  endforeach()
  set(calling "")
  foreach(u IN LISTS used)
    string(REGEX REPLACE "^lib([A-Za-z0-9_]+)\\.a: ([^ ]+) U$" "\\1;\\2" u "${u}")
    list(GET u 1 symbol)
    if(NOT DEFINED defined_${symbol})
      continue() # Qt's, the C++ library's, the database clients'
    endif()
    list(GET u 0 lib)
    set(reached FALSE)
    foreach(d IN LISTS defined_${symbol})
      if(d IN_LIST reach_${lib})
        set(reached TRUE)
        break()
      endif()
    endforeach()
    if(NOT reached)
      list(APPEND up_${lib} ${symbol})
      list(APPEND calling ${lib})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES calling)

  # The lines of a file as a list, one element a line: the list's own
  # separator and brackets are taken out of them first.
  function(lines_of file out)
    file(READ ${file} text)
    string(REPLACE ";" " " text "${text}")
    string(REPLACE "[" "(" text "${text}")
    string(REPLACE "]" ")" text "${text}")
    string(REPLACE "\n" ";" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
  endfunction()
  # The source file that makes the call `shown` of library `lib`'s archive
  # member `member`, "<file>:<line>" (under ROOT) where a line of it names
  # the called function, with the unit for a member of the unity build; the
  # member itself when no source of it names the function.
  function(caller_of lib member shown out)
    # The called name: the last one before the arguments, without template arguments.
    string(REGEX REPLACE "\\(.*$" "" callee "${shown}")
    string(REGEX REPLACE "<.*$" "" callee "${callee}")
    string(REGEX REPLACE "^.*::" "" callee "${callee}")
    set(candidates "")
    set(unit "")
    if(member MATCHES "^(unity_[0-9]+_cxx\\.cxx)\\.o$")
      set(unity_file ${LIBRARY_DIR}/CMakeFiles/${lib}.dir/Unity/${CMAKE_MATCH_1})
      if(EXISTS ${unity_file})
        file(STRINGS ${unity_file} includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
          string(REGEX REPLACE "^#include \"(.*)\"$" "\\1" f "${line}")
          list(APPEND candidates ${f})
        endforeach()
      endif()
      set(unit " (in ${member})")
    elseif(member MATCHES "^(.+)\\.o$")
      file(GLOB_RECURSE candidates ${ROOT}/${dir_${lib}}/${CMAKE_MATCH_1})
    endif()
    # A line that calls or takes the function, before one that only names it (its declaration).
    set(word "(^|[^A-Za-z0-9_])${callee}([^A-Za-z0-9_]|$)")
    set(use "(::|\\.|->|[(=,!&|{}?:][ \t]*|return[ \t]+|^[ \t]*)${callee}[ \t]*\\(")
    set(named "")
    foreach(f IN LISTS candidates)
      if(NOT EXISTS ${f})
        continue()
      endif()
      lines_of(${f} lines)
      string(REPLACE "${ROOT}/" "" shown_file "${f}")
      set(n 0)
      foreach(line IN LISTS lines)
        math(EXPR n "${n} + 1")
        if(line MATCHES "${use}")
          set(${out} "${shown_file}:${n}${unit}" PARENT_SCOPE)
          return()
        endif()
        if(NOT named AND line MATCHES "${word}")
          set(named "${shown_file}:${n}${unit}")
        endif()
      endforeach()
    endforeach()
    if(named)
      set(${out} "${named}" PARENT_SCOPE)
    else()
      set(${out} "${member}" PARENT_SCOPE)
    endif()
  endfunction()

  foreach(lib IN LISTS calling)
    # Each call up named by the member that makes it, demangled: both
    # listings give the same lines in the same order.
    execute_process(COMMAND ${NM} -P -A -u ${archive_${lib}} OUTPUT_VARIABLE mangled)
    execute_process(COMMAND ${NM} -C -P -A -u ${archive_${lib}} OUTPUT_VARIABLE demangled)
    string(REPLACE ";" "\\;" mangled "${mangled}")
    string(REPLACE ";" "\\;" demangled "${demangled}")
    string(REPLACE "\n" ";" mangled "${mangled}")
    string(REPLACE "\n" ";" demangled "${demangled}")
    list(LENGTH mangled count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      list(GET mangled ${i} line)
      if(NOT line MATCHES "\\[([^]]*)\\]: ([^ ]+) U")
        continue()
      endif()
      set(member ${CMAKE_MATCH_1})
      set(symbol ${CMAKE_MATCH_2})
      if(NOT symbol IN_LIST up_${lib})
        continue()
      endif()
      list(GET demangled ${i} shown)
      string(REGEX REPLACE "^[^]]*\\]: (.*) U[ \t]*$" "\\1" shown "${shown}")
      list(JOIN defined_${symbol} ", " owners)
      caller_of(${lib} ${member} "${shown}" caller)
      list(APPEND failures "${lib} calls up the layers: ${caller} uses ${shown}, defined in ${owners}, \
which ${lib} does not link")
    endforeach()
  endforeach()
endif()

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
message(STATUS "The platform layering holds.")
