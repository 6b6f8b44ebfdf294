# SPDX-License-Identifier: AGPL-3.0-or-later
# Third-party libraries, all from Debian's packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)

# MuPDF 1.21 is shipped as static libraries; its pkg-config file lists the
# codec libraries, and harfbuzz comes on top.
pkg_check_modules(MUPDF_STATIC REQUIRED IMPORTED_TARGET mupdf)
execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --static --libs mupdf
                OUTPUT_VARIABLE _mupdf_static_libs OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(_mupdf_static_libs UNIX_COMMAND "${_mupdf_static_libs}")
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
add_library(folvara_mupdf INTERFACE)
target_include_directories(folvara_mupdf INTERFACE ${MUPDF_STATIC_INCLUDE_DIRS})
target_link_directories(folvara_mupdf INTERFACE /usr/lib)
target_link_libraries(folvara_mupdf INTERFACE ${_mupdf_static_libs} PkgConfig::HARFBUZZ PkgConfig::FREETYPE)
add_library(MuPDF::MuPDF ALIAS folvara_mupdf)

# ICU's bidi algorithm puts right-to-left lines into reading order.
pkg_check_modules(ICU_UC REQUIRED IMPORTED_TARGET GLOBAL icu-uc)

find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Widgets Test)

# XML for the builder and for tests that check what we write; libmobi is the
# independent reader that tests read our books with. Global, so that every
# folder sees the same targets.
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET GLOBAL libxml-2.0)
pkg_check_modules(LIBMOBI REQUIRED IMPORTED_TARGET GLOBAL libmobi)

# EPUB books are zip archives.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)

# The engine writes covers as JPEG and pictures as PNG.
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET GLOBAL libjpeg)
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET GLOBAL libpng)

# stb's image decoders, resizer and PNG writer for the MOBI builder: one
# target with the headers' folder and the library, wherever Debian puts them.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_library(STB_LIBRARY NAMES stb REQUIRED)
add_library(folvara_stb INTERFACE)
target_include_directories(folvara_stb INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(folvara_stb INTERFACE ${STB_LIBRARY})
add_library(Stb::Stb ALIAS folvara_stb)

# The engine hashes whole documents for their identifiers.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET GLOBAL libcrypto)
