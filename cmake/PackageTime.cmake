# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the times in the
# package (file times in its archives, the archives' own) are those of the
# last commit, through SOURCE_DATE_EPOCH, so two runs over one build give the
# same .deb bit for bit. A time given by the caller is kept; outside a git
# checkout the package carries the time it was made.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(ORVEX_GIT git)
  if(ORVEX_GIT)
    execute_process(
      COMMAND ${ORVEX_GIT} -C ${CPACK_ORVEX_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE orvex_commit_time
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE orvex_git_result
      ERROR_QUIET)
    if(orvex_git_result EQUAL 0 AND orvex_commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${orvex_commit_time})
    endif()
  endif()
  if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(WARNING "no git commit time: the package carries the time it is made")
  endif()
endif()
