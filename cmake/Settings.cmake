# Build settings that used to be constants in code. Studios override them at configure time.
set(SPROUT_ENCODE_KEY "0x5A" CACHE STRING "Byte the package codec combines every byte with")
set(SPROUT_ENCODED_FILE_SUFFIX "_sprout~pk9Z.enc-2026q" CACHE STRING "22-character marker appended to encoded package names")
set(SPROUT_DEV_SERVER_PORT "8642" CACHE STRING "Loopback port of the development content server")
