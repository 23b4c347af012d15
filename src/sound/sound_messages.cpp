// The texts shown when the sound thread stops with a failure code.
#include <cstdio>
#include <cstdlib>

#include "common/sjis.h"
#include "sound/sound.h"
#include "sound/sound_failures.h"
#include "platform/text_encoding.h"

namespace vt {

std::string SoundFailureMessage(int32_t code) {
  struct Row { int32_t codes[6]; const char* utf8; };
  // The device errors of the first sound output are kept by number: games' players may still
  // report them, though no output here produces them.
  static const Row kRows[] = {
      {{kSoundNoBuffer, kSoundAlreadyOpen, -310, -330, -410, -430}, "サウンドバッファがありませんでした。"},
      {{kSoundPlayFailed, kSoundPlayUnavailable, -440}, "サウンド再生エラーです。"},
      {{kSoundPositionUnreadable, -340, -420}, "サウンド再生位置取得エラーです。"},
      {{kSoundFileUnopenable}, "ファイルが開けませんでした。"},
      {{kSoundNotOgg}, "oggファイルとして正しく認識できませんでした。"},
      {{kSoundOggUnseekable}, "シークできないoggファイルでした。"},
      {{kSoundOggNoInfo}, "oggファイルの詳細を取得できませんでした。"},
      {{kSoundOggCarryExists, kSoundOggDecodeExists}, "DirectSoundバッファエラーです。"},
      {{kSoundOggCarryAlloc, kSoundOggDecodeAlloc}, "DirectSoundバッファが確保できませんでした。"},
      {{kSoundOggBufferCreate}, "DirectSoundバッファ作成エラーです。"},
      {{kSoundOggReopenFailed, kSoundOggRefillOpenFailed}, "oggファイルを正しく開けませんでした。"},
      {{kSoundOggSeekFailed, kSoundOggRefillSeekFailed}, "oggファイルをシークできませんでした。"},
      {{kSoundBufferWriteFailed}, "サウンドバッファに書き込みできませんでした。"},
      {{-3040}, "サウンドバッファをロックできませんでした。"},
      {{-3050}, "サウンドバッファをアンロックできませんでした。"},
      {{kSoundOggHole, kSoundOggBadLink}, "oggデコードエラーです。"},
  };
  if (code == kSoundOggChained) return Utf8ToSjisLossy("複数曲連結OGGには対応していません。");
  const char* text =
      "サウンド関係で内部エラーが発生しました。処理を停止します。\n\n"
      "このエラーが発生した場合、宜しければエラー番号と一緒に\n"
      "システム制作者までご報告いただけますと非常に助かります。";
  for (const Row& r : kRows)
    for (int32_t c : r.codes)
      if (c != 0 && c == code) text = r.utf8;
  char number[32];
  std::snprintf(number, sizeof number, "%lld", std::llabs((long long)code));
  return Utf8ToSjisLossy(std::string("エラー番号：") + number + "\n\n" + text);
}

}  // namespace vt
