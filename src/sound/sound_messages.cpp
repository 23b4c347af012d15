// The texts shown when the sound thread stops with a failure code.
#include <cstdio>
#include <cstdlib>

#include "common/sjis.h"
#include "sound/sound.h"
#include "platform/text_encoding.h"

namespace vt {

std::string SoundFailureMessage(int32_t code) {
  struct Row { int32_t codes[6]; const char* utf8; };
  static const Row kRows[] = {
      {{-1, -310, -330, -410, -430, -1010}, "サウンドバッファがありませんでした。"},
      {{-110, -120, -440}, "サウンド再生エラーです。"},
      {{-320, -340, -420}, "サウンド再生位置取得エラーです。"},
      {{-1020}, "ファイルが開けませんでした。"},
      {{-1030}, "oggファイルとして正しく認識できませんでした。"},
      {{-1040}, "シークできないoggファイルでした。"},
      {{-1050}, "oggファイルの詳細を取得できませんでした。"},
      {{-1060, -1080}, "DirectSoundバッファエラーです。"},
      {{-1070, -1090}, "DirectSoundバッファが確保できませんでした。"},
      {{-1120}, "DirectSoundバッファ作成エラーです。"},
      {{-2010, -3010}, "oggファイルを正しく開けませんでした。"},
      {{-2020, -3020}, "oggファイルをシークできませんでした。"},
      {{-3030}, "サウンドバッファに書き込みできませんでした。"},
      {{-3040}, "サウンドバッファをロックできませんでした。"},
      {{-3050}, "サウンドバッファをアンロックできませんでした。"},
      {{-90001, -90002}, "oggデコードエラーです。"},
  };
  if (code == -1045) return Utf8ToSjisLossy("複数曲連結OGGには対応していません。");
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
