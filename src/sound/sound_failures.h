// The sound thread's failure codes. A failure stops the thread and ends the run with a message
// that shows the code's number (SoundFailureMessage), so players report these numbers: they
// never change. The WAV codes are ParseWav's and the WAV opener's.
#pragma once
#include <cstdint>

namespace vt {

enum SoundFailure : int32_t {
  kSoundNoBuffer = -1,              // a request names a sound with no buffer
  kSoundPlayFailed = -110,          // the device refused to start the buffer
  kSoundPlayUnavailable = -120,     // no device buffer to start
  kSoundPositionUnreadable = -320,  // the device's play cursor cannot be read
  kSoundAlreadyOpen = -1010,        // a load request for a sound that holds a file
  kSoundFileUnopenable = -1020,
  kSoundNotOgg = -1030,
  kSoundOggUnseekable = -1040,
  kSoundOggChained = -1045,         // several logical streams chained in one file
  kSoundOggNoInfo = -1050,
  kSoundOggCarryExists = -1060,     // the buffers of an Ogg stream: already there, or not made
  kSoundOggCarryAlloc = -1070,
  kSoundOggDecodeExists = -1080,
  kSoundOggDecodeAlloc = -1090,
  kSoundOggBufferCreate = -1120,    // the format does not fit, or the device made no buffer
  kSoundOggReopenFailed = -2010,    // reopening for a seek
  kSoundOggSeekFailed = -2020,
  kSoundOggRefillOpenFailed = -3010,  // reopening for a refill
  kSoundOggRefillSeekFailed = -3020,
  kSoundBufferWriteFailed = -3030,
  kSoundWavNotRiff = -10040,
  kSoundWavNotWave = -10050,
  kSoundWavNoFormat = -10060,       // the first chunk is not "fmt "
  kSoundWavNoData = -10070,
  kSoundWavBadFormat = -10090,      // a format chunk too short or running past the file
  kSoundWavNotPcm = -10200,
  kSoundWavCarryExists = -10500,    // the buffers of a WAV sound, as for Ogg above
  kSoundWavCarryAlloc = -10510,
  kSoundWavDecodeExists = -10520,
  kSoundWavDecodeAlloc = -10530,
  kSoundWavBufferCreate = -10560,
  kSoundOggHole = -90001,           // the decoder met a hole in the data
  kSoundOggBadLink = -90002,
};

}  // namespace vt
