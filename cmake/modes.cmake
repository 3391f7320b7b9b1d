# The modes as the texts name and count them (the manual pages, the package
# texts, the XScreenSaver page, the Windows read-me), read from the rows of
# the mode table, one row a line. A change to the table configures the build
# again, so no text keeps a list of its own. The values, for the templates:
#   ZELLVANE_MODE_NAMES     "Black Hole, Color Shift, ... and Smear Right", in index order
#   ZELLVANE_FADING_NAMES, ZELLVANE_MOVING_NAMES   the two groups (ModeEnd)
#   ZELLVANE_FADING_ROFF, ZELLVANE_MOVING_ROFF     the same as manual page lines, each name bold
#   ZELLVANE_MODE_COUNT, ZELLVANE_FADING_COUNT, ZELLVANE_MOVING_COUNT   in digits
#   ..._WORD, ..._CAPITAL   the counts in words ("ten", "Ten")
#   ZELLVANE_XSCREENSAVER_OPTIONS   the <option> lines of the XScreenSaver page's choice
set(ZELLVANE_MODE_TABLE ${CMAKE_SOURCE_DIR}/settings/mode_table.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELLVANE_MODE_TABLE})

set(ZELLVANE_NUMBER_WORDS zero one two three four five six seven eight nine ten eleven twelve thirteen
  fourteen fifteen sixteen seventeen eighteen nineteen twenty)

# zellvane_count_words(<prefix> <count>): <prefix>, <prefix>_WORD, <prefix>_CAPITAL.
macro(zellvane_count_words prefix count)
  set(${prefix} ${count})
  set(${prefix}_WORD ${count})
  if(count LESS 21)
    list(GET ZELLVANE_NUMBER_WORDS ${count} ${prefix}_WORD)
  endif()
  string(SUBSTRING "${${prefix}_WORD}" 0 1 first)
  string(SUBSTRING "${${prefix}_WORD}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(${prefix}_CAPITAL "${first}${rest}")
endmacro()

# zellvane_and_list(<out> <name>...): "A, B and C".
function(zellvane_and_list out)
  set(names ${ARGN})
  list(POP_BACK names last)
  list(JOIN names ", " text)
  if(text)
    set(text "${text} and ${last}")
  else()
    set(text "${last}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zellvane_roff_list(<out> <end> <name>...): the names bold, each on a line,
# commas and "and" in roman, <end> after the last.
function(zellvane_roff_list out end)
  set(names ${ARGN})
  list(LENGTH names count)
  set(text "")
  set(i 0)
  foreach(name ${names})
    math(EXPR i "${i} + 1")
    math(EXPR left "${count} - ${i}")
    if(left EQUAL 0)
      string(APPEND text ".BR \"${name}\" ${end}")
    elseif(left EQUAL 1)
      string(APPEND text ".B \"${name}\"\nand\n")
    else()
      string(APPEND text ".BR \"${name}\" ,\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# zellvane_fill(<out> <width> <text>): the text's words in lines of at most
# <width> characters, as one string with newlines.
function(zellvane_fill out width text)
  string(REPLACE ";" "<zellvane-semicolon>" text "${text}")
  string(REGEX REPLACE "[ \t\n]+" ";" words "${text}")
  set(filled "")
  set(line "")
  foreach(word ${words})
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      string(APPEND filled "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(REPLACE "<zellvane-semicolon>" ";" filled "${filled}${line}")
  set(${out} "${filled}" PARENT_SCOPE)
endfunction()

# zellvane_configure_filled(<in> <out> <width> [NEWLINE_STYLE ...]): configure_file
# @ONLY, then each paragraph of the result marked by a line "@fill" before it
# is filled to <width>. The mark keeps a template's paragraph that holds a
# list of modes as wide as the rest of the text whatever the list.
function(zellvane_configure_filled in out width)
  get_filename_component(name ${out} NAME)
  set(work ${CMAKE_BINARY_DIR}/CMakeFiles/zellvane_texts/${name})
  configure_file(${in} ${work}.unfilled @ONLY)
  file(READ ${work}.unfilled text)
  set(result "")
  string(FIND "${text}" "@fill\n" at)
  while(NOT at EQUAL -1)
    string(SUBSTRING "${text}" 0 ${at} before)
    math(EXPR at "${at} + 6")
    string(SUBSTRING "${text}" ${at} -1 text)
    # The paragraph ends at a blank line or a line that opens a tag.
    string(FIND "${text}" "\n\n" end)
    if(end EQUAL -1)
      string(LENGTH "${text}" end)
    endif()
    string(SUBSTRING "${text}" 0 ${end} paragraph)
    if(paragraph MATCHES "^([^<]*)\n[ \t]*<")
      string(LENGTH "${CMAKE_MATCH_1}" end)
      set(paragraph "${CMAKE_MATCH_1}")
    endif()
    string(SUBSTRING "${text}" ${end} -1 text)
    zellvane_fill(paragraph ${width} "${paragraph}")
    string(APPEND result "${before}${paragraph}")
    string(FIND "${text}" "@fill\n" at)
  endwhile()
  # Written again only where it changed, with its own @ kept.
  string(REPLACE "@" "@zellvane_at@" result "${result}${text}")
  set(zellvane_at "@")
  file(WRITE ${work}.filled "${result}")
  configure_file(${work}.filled ${out} @ONLY ${ARGN})
endfunction()

file(STRINGS ${ZELLVANE_MODE_TABLE} rows
  REGEX "^ *{\"[^\"]+\", [A-Za-z]+, WALK_[A-Z_]+, [A-Za-z]+, (FADES_TO_BLACK|KEEPS_MOVING),")
set(ZELLVANE_MODES "")
set(fading "")
set(moving "")
set(ZELLVANE_XSCREENSAVER_OPTIONS "")
foreach(row ${rows})
  string(REGEX MATCH "\"([^\"]+)\", [A-Za-z]+, WALK_[A-Z_]+, [A-Za-z]+, ([A-Z_]+)" ignored "${row}")
  list(APPEND ZELLVANE_MODES "${CMAKE_MATCH_1}")
  if(CMAKE_MATCH_2 STREQUAL "FADES_TO_BLACK")
    list(APPEND fading "${CMAKE_MATCH_1}")
  else()
    list(APPEND moving "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT ZELLVANE_MODES)
  message(FATAL_ERROR "cmake/modes.cmake: no row of the mode table in ${ZELLVANE_MODE_TABLE}")
endif()

zellvane_and_list(ZELLVANE_MODE_NAMES ${ZELLVANE_MODES})
zellvane_and_list(ZELLVANE_FADING_NAMES ${fading})
zellvane_and_list(ZELLVANE_MOVING_NAMES ${moving})
zellvane_roff_list(ZELLVANE_FADING_ROFF . ${fading})
zellvane_roff_list(ZELLVANE_MOVING_ROFF . ${moving})
list(LENGTH ZELLVANE_MODES count)
zellvane_count_words(ZELLVANE_MODE_COUNT ${count})
list(LENGTH fading count)
zellvane_count_words(ZELLVANE_FADING_COUNT ${count})
list(LENGTH moving count)
zellvane_count_words(ZELLVANE_MOVING_COUNT ${count})

# The choice's rows in columns: each id is the name as --mode takes it.
set(width 0)
foreach(name ${ZELLVANE_MODES})
  string(LENGTH "${name}" length)
  if(length GREATER width)
    set(width ${length})
  endif()
endforeach()
foreach(name ${ZELLVANE_MODES})
  string(TOLOWER "${name}" id)
  string(REPLACE " " "-" id "${id}")
  string(LENGTH "${name}" length)
  math(EXPR pad "${width} - ${length} + 1")
  string(REPEAT " " ${pad} gap)
  string(APPEND ZELLVANE_XSCREENSAVER_OPTIONS
    "    <option id=\"${id}\"${gap}_label=\"${name}\"${gap}arg-set=\"--mode ${id}\"/>\n")
endforeach()
string(REGEX REPLACE "\n$" "" ZELLVANE_XSCREENSAVER_OPTIONS "${ZELLVANE_XSCREENSAVER_OPTIONS}")

# The Windows read-me in every build, so that the check of the texts sees it.
zellvane_configure_filled(data/windows-readme.txt ${CMAKE_BINARY_DIR}/data/windows-readme.txt 76 NEWLINE_STYLE CRLF)

# For the check of the README's marked lists (tests/cli/modes.sh).
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/data/modes.txt CONTENT
"count=${ZELLVANE_MODE_COUNT_WORD}
names=${ZELLVANE_MODE_NAMES}
fading=${ZELLVANE_FADING_NAMES}
moving=${ZELLVANE_MOVING_NAMES}
")
