# Build settings that used to be constants in code. Studios override them at configure time.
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
