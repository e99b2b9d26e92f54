# Build settings the code reads as constants. Studios override them at configure time.
set(SPROUT_ENCODE_KEY "0x5A" CACHE STRING "Byte the package codec combines every byte with")
set(SPROUT_ENCODED_FILE_SUFFIX "_sprout~pk9Z.enc-2026q" CACHE STRING "22-character marker appended to encoded package names")
set(SPROUT_DEV_SERVER_PORT "8642" CACHE STRING "Loopback port of the development content server")
# Built-in content servers. The defaults point at the loopback development server so that a default
# build updates from `sprout serve`; release builds pass their own endpoints.
set(SPROUT_CN_CDN_URL "http://127.0.0.1:${SPROUT_DEV_SERVER_PORT}/" CACHE STRING
    "Content delivery endpoint for mainland China (ends with /)")
set(SPROUT_FILE_STORAGE_URL "http://127.0.0.1:${SPROUT_DEV_SERVER_PORT}/file/zq904/" CACHE STRING
    "File-storage endpoint, probed first outside mainland China (ends with file/zq904/)")
set(SPROUT_GLOBAL_CDN_URL "http://127.0.0.1:${SPROUT_DEV_SERVER_PORT}/" CACHE STRING
    "Global content delivery endpoint, probed second outside mainland China (ends with /)")
# Hard ceiling on one file of a listing, whatever limit the update asks for (bytes).
set(SPROUT_MAX_LISTED_FILE_BYTES "268435456" CACHE STRING "Largest file a file listing may bring in, in bytes")
# Ceiling on a server's file listing: a longer body is stopped while it arrives (bytes).
# The CJK font the sample and new games ship in their package's Resources folder (Debian package
# fonts-wqy-microhei, Apache 2.0 or GPLv3 with the font exception), copied rather than committed.
set(SPROUT_FONT_FILE "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH
    "Font file the sample and `sprout new` copy into a package's Resources folder")
set(SPROUT_MAX_LISTING_BYTES "8388608" CACHE STRING "Largest file listing the updater accepts from a server, in bytes")

# Signed listings. The host refuses server listings not signed with the private half of this PEM
# Ed25519 public key; empty builds a host that asks for no signatures. The default is a development
# pair made in the build folder on first configure (never committed), with which the sample's
# server folder is signed, so a default build verifies what it downloads.
set(SPROUT_DEV_LISTING_KEY "${CMAKE_BINARY_DIR}/keys/listing-dev.key.pem")
set(SPROUT_DEV_LISTING_PUBLIC_KEY "${CMAKE_BINARY_DIR}/keys/listing-dev.pub.pem")
set(SPROUT_LISTING_PUBLIC_KEY "${SPROUT_DEV_LISTING_PUBLIC_KEY}" CACHE FILEPATH
    "PEM Ed25519 public key server listings must be signed with (empty: listings are not checked)")
set(SPROUT_LISTING_SIGNING_KEY "${SPROUT_DEV_LISTING_KEY}" CACHE FILEPATH
    "PEM Ed25519 private key the sample's server folder is signed with (empty: left unsigned)")

if(SPROUT_LISTING_PUBLIC_KEY STREQUAL SPROUT_DEV_LISTING_PUBLIC_KEY AND
   (NOT EXISTS ${SPROUT_DEV_LISTING_PUBLIC_KEY} OR NOT EXISTS ${SPROUT_DEV_LISTING_KEY}))
  find_program(SPROUT_OPENSSL openssl REQUIRED)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/keys)
  file(CHMOD ${CMAKE_BINARY_DIR}/keys DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  execute_process(COMMAND ${SPROUT_OPENSSL} genpkey -algorithm ed25519 -out ${SPROUT_DEV_LISTING_KEY}
                  RESULT_VARIABLE rc)
  if(rc EQUAL 0)
    execute_process(COMMAND ${SPROUT_OPENSSL} pkey -in ${SPROUT_DEV_LISTING_KEY} -pubout
                            -out ${SPROUT_DEV_LISTING_PUBLIC_KEY} RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot generate the development listing key pair in ${CMAKE_BINARY_DIR}/keys")
  endif()
  message(STATUS "Generated a development listing key pair in ${CMAKE_BINARY_DIR}/keys")
endif()

set(SPROUT_LISTING_PUBLIC_KEY_PEM "")
if(SPROUT_LISTING_PUBLIC_KEY)
  if(NOT EXISTS ${SPROUT_LISTING_PUBLIC_KEY})
    message(FATAL_ERROR "SPROUT_LISTING_PUBLIC_KEY: no such file ${SPROUT_LISTING_PUBLIC_KEY}")
  endif()
  file(READ ${SPROUT_LISTING_PUBLIC_KEY} SPROUT_LISTING_PUBLIC_KEY_PEM)
  if(NOT SPROUT_LISTING_PUBLIC_KEY_PEM MATCHES "-----BEGIN PUBLIC KEY-----")
    message(FATAL_ERROR "SPROUT_LISTING_PUBLIC_KEY: ${SPROUT_LISTING_PUBLIC_KEY} is not a PEM public key")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${SPROUT_LISTING_PUBLIC_KEY})
endif()
