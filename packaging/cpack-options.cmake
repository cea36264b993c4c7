# SPDX-License-Identifier: GPL-3.0-or-later
# Read by cpack before it builds a package. A Debian package needs a maintainer with a working
# address; the project has none of its own, so the one who builds the package signs it.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
    if("$ENV{DEBFULLNAME}" STREQUAL "" OR "$ENV{DEBEMAIL}" STREQUAL "")
        message(FATAL_ERROR "The Debian package needs its maintainer: set DEBFULLNAME and DEBEMAIL, "
                            "or configure with -DZAPOMNIK_PACKAGER=\"Name <address>\".")
    endif()
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
# The same sources give the same package: the files' times are those of the newest changelog entry,
# unless the builder names a time of their own.
if(CPACK_GENERATOR STREQUAL "DEB" AND "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    file(STRINGS "${CPACK_ZAPOMNIK_CHANGELOG}" trailer REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>?  " "" released "${trailer}")
    execute_process(COMMAND date -u -d "${released}" +%s OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
