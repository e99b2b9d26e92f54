// Runtime-permission flags; a request passes the OR of the wanted flags.
#pragma once

#include <cstdint>

namespace sprout {

// Each value is a separate power of two, from 1 up to 8388608 (2^23), so a sum of flags stays
// unambiguous: camera plus audio is 4 + 256 = 260. A scoped enum needs a cast to an integer before
// flags can be ORed.
enum class PERMISSION : std::int64_t {
  kReadCalendar = 1,
  kWriteCalendar = 2,
  kCamera = 4,
  kReadContacts = 8,
  kWriteContacts = 16,
  kGetAccounts = 32,
  kAccessFineLocation = 64,
  kAccessCoraseLocation = 128,
  kRecordAudio = 256,
  kReadPhoneState = 512,
  kCallPhone = 1024,
  kReadCallLog = 2048,
  kWriteCallLog = 4096,
  kAddVoicemail = 8192,
  kUseSIP = 16384,
  kProcessOutgoingCalls = 32768,
  kBodySensors = 65536,
  kSendSMS = 131072,
  kReadSMS = 262144,
  kReceiveSMS = 524288,
  kReceiveWapPush = 1048576,
  kReceiveMMS = 2097152,
  kReadExternalStorage = 4194304,
  kWriteExternalStorage = 8388608,
};

}  // namespace sprout
