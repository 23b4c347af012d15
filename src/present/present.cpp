// PresentFrame and the GPU path: when a display is blanked or presented, the placement of the
// frame quad, GPU start-up with its messages, rebuilds after a display change or a lost
// context, and the one-way fall back to the processor path.
#include "present/present.h"

#include <algorithm>

#include "core/engine.h"
#include "graphics/graphics.h"
#include "graphics/layer_tree.h"
#include "platform/host.h"

namespace vt {
namespace {

const char kDefaultCaption[] = "エラー";

void Tell(Engine& e, const char* caption, const char* text) {
  e.host->dialogs().ShowMessageBox(caption, text, {{1, "OK", true, true, true}}, MessageBoxIcon::Warning);
}

const char kNoShaderModel[] =
    "ビデオカードにピクセルシェーダ 2.0以降 が実装されていません。\r\n"
    "ビデオカードが推奨スペック(※DirectX9.0 に対応したAGP/PCI-E接続ビデオカード、もしくはチップセット)を\r\n"
    "満たしていない可能性があります。\r\n\r\n"
    "[エンジン設定.exe]を起動して頂き、ゲーム画面の描画方法の項目を【 CPU(バイリニア) 】にセットして\r\n"
    "起動し直していただければ動作いたします。";

// Shows the message of a failed GPU start; the shader-support message only once per process.
void TellInitFailure(Engine& e, GpuResult r) {
  switch (r) {
    case GpuResult::NoContext: Tell(e, kDefaultCaption, "[DX]オブジェクトを生成できませんでした。"); break;
    case GpuResult::NoDisplayMode:
      Tell(e, kDefaultCaption, "[DX]現在のディスプレイモードを取得できませんでした。(DispNo.0)");
      break;
    case GpuResult::NoShaderModel:
      if (!e.present.capability_checked) Tell(e, "環境チェック", kNoShaderModel);
      break;
    case GpuResult::NoVertexSetup: Tell(e, "", "CreateVertexDeclaration エラー."); break;
    case GpuResult::NoShader: Tell(e, "", "[エラー] Shader Init Error."); break;
    default: break;
  }
  if (r == GpuResult::NoShaderModel) e.present.capability_checked = true;
}

// Makes the GPU objects; on failure tells why, releases what was made and returns false.
bool StartGpu(Engine& e) {
  GpuResult r = e.host->presenter().GpuInit(ConfiguredFilter(e));
  if (r == GpuResult::Ok) {
    e.present.capability_checked = true;
    return true;
  }
  TellInitFailure(e, r);
  e.host->presenter().GpuRelease();
  return false;
}

// Rebuilds the GPU objects after a display change or a lost context. False after falling back.
bool RebuildGpu(Engine& e) {
  e.host->presenter().GpuRelease();
  if (StartGpu(e)) return true;
  FallBackToProcessor(e);
  Tell(e, "", "GPU描画が出来ませんでした。CPU描画に移行します。");
  return false;
}

}  // namespace

GpuFilter ConfiguredFilter(const Engine& e) {
  return e.config.gpu_quality == 3 ? GpuFilter::Bicubic : GpuFilter::SharpBilinear;
}

void FallBackToProcessor(Engine& e) {
  if (e.present.gpu_active) e.host->presenter().GpuRelease();
  e.present.gpu_active = false;
  e.config.gpu_rendering = 0;
  e.config.smooth_scaling = 1;
  e.config.render_mode = 2;
}

int32_t FrameTextureSide(int32_t side) {
  int32_t t = 256;
  while (t < side && t < 4096) t *= 2;
  return t;
}

QuadPlacement PlaceQuad(const PresentState& p, int32_t tw, int32_t th, int32_t w, int32_t h, int32_t ow,
                        int32_t oh) {
  if (w <= 0 || h <= 0) return {0, 0, 0, 0};
  const float TW = float(tw), TH = float(th);
  if (p.picture_placed && p.client_width > 0 && p.client_height > 0) {
    // Client points to output pixels (they differ on high-density screens).
    const float sx = float(ow) / float(p.client_width), sy = float(oh) / float(p.client_height);
    return {float(p.picture_x) * sx, float(p.picture_y) * sy, TW * float(p.picture_width) * sx / float(w),
            TH * float(p.picture_height) * sy / float(h)};
  }
  if (!p.fullscreen_mode && !p.fullscreen_window)
    return {0, 0, TW * float(ow) / float(w), TH * float(oh) / float(h)};
  const int32_t fw = p.fullscreen_width, fh = p.fullscreen_height;
  switch (p.fit_mode) {
    case 0: return {float(fw - w) / 2, float(fh - h) / 2, TW, TH};
    case 1: return {0, float(fh - h * fw / w) / 2, TW * float(fw) / float(w), TH * float(fw) / float(w)};
    case 2: return {float(fw - w * fh / h) / 2, 0, TW * float(fh) / float(h), TH * float(fh) / float(h)};
    case 3: return {0, 0, TW * float(fw) / float(w), TH * float(fh) / float(h)};
    default: return {0, 0, 0, 0};
  }
}

int InitPresentation(Engine& e) {
  if (!e.config.gpu_rendering) return 1;
  if (!StartGpu(e)) {
    FallBackToProcessor(e);
    return 1;
  }
  e.present.gpu_active = true;
  e.present.display_changed = false;
  return 0;
}

void ShutdownPresentation(Engine& e) {
  if (e.present.gpu_active) e.host->presenter().GpuRelease();
  e.present.gpu_active = false;
}

int PresentFrameGpu(Engine& e, const ScreenFrame& frame) {
  PresentState& p = e.present;
  if (!frame.pixels || !p.gpu_active) return 0;
  if (p.display_changed) {
    p.display_changed = false;
    if (!RebuildGpu(e)) return 0;
  }
  GpuFrame g;
  g.pixels = frame.pixels;
  g.width = frame.width;
  g.height = frame.height;
  g.texture_width = e.config.texture_width > 0 ? e.config.texture_width : FrameTextureSide(frame.width);
  g.texture_height = e.config.texture_height > 0 ? e.config.texture_height : FrameTextureSide(frame.height);
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  const int32_t above = std::clamp(frame.rows_above, 0, std::max(frame.height - 1, 0));
  QuadPlacement q = PlaceQuad(p, g.texture_width, g.texture_height, frame.width, frame.height - above, ow, oh);
  // The rows above the picture go right above its place, at its scale.
  q.y -= float(above) * q.h / float(g.texture_height);
  g.quad_x = q.x;
  g.quad_y = q.y;
  g.quad_w = q.w;
  g.quad_h = q.h;
  g.draw = !p.movie_playing;
  g.first_row = std::clamp(frame.present_top, 0, frame.height);
  g.end_row = std::clamp(frame.present_top + frame.present_height, g.first_row, frame.height);
  GpuResult r = e.host->presenter().GpuPresent(g);
  if (r == GpuResult::NoContext) {
    // The context was lost: rebuild it once and try the frame again.
    if (!RebuildGpu(e)) return 0;
    r = e.host->presenter().GpuPresent(g);
  }
  switch (r) {
    case GpuResult::Ok: return 0;
    case GpuResult::NoTexture: Tell(e, kDefaultCaption, "テクスチャを生成できませんでした。"); return -1;
    case GpuResult::UploadFailed: Tell(e, "エラー", "サーフェイス転送できませんでした。"); return -1;
    default: return -1;
  }
}

int PresentFrame(Engine& e, int window, const ScreenFrame* frame) {
  PresentState& p = e.present;
  const bool drawable = e.windows.windows[window].exists == 1;
  if (!drawable || !frame || !frame->visible) {
    if (p.shows_frame[window]) {
      p.shows_frame[window] = false;
      if (drawable && window == 0) e.host->presenter().FillBlack();
    }
    return e.life.quit_flag;
  }
  if (!frame->changed) return e.life.quit_flag;
  p.shows_frame[window] = true;
  int32_t ow = 0, oh = 0;
  e.host->presenter().GetOutputSize(ow, oh);
  if (ow < 1 || oh < 1 || frame->present_width < 1 || frame->present_height < 1 || e.life.quit_flag)
    return e.life.quit_flag;
  if (window == 0 && p.gpu_active) {
    // A failed frame is not shown again; the next changed frame goes the processor's way.
    if (PresentFrameGpu(e, *frame) == -1) FallBackToProcessor(e);
  } else {
    PresentFrameCpu(e, window, *frame);
  }
  return e.life.quit_flag;
}

bool GetScreenFrame(Engine& e, int window, ScreenFrame& frame) {
  if (e.present.screen_source) return e.present.screen_source(e, window, frame);
  ScreenImage img = ScreenBuffer(e, window);
  if (!img.pixels || !img.record) return false;
  const LayerRecord& r = *img.record;
  frame.pixels = reinterpret_cast<const uint32_t*>(img.pixels);
  frame.width = img.width;
  frame.height = img.height;
  frame.x = r.x;
  frame.y = r.y;
  frame.visible = r.visible != 0;
  frame.changed = r.changed != 0;
  // An empty present rectangle (left above right) counts as no area.
  frame.present_width = int32_t(std::max<int64_t>(0, r.present_right - r.present_left + 1));
  frame.present_height = int32_t(std::max<int64_t>(0, r.present_bottom - r.present_top + 1));
  frame.present_top = int32_t(std::clamp<int64_t>(r.present_top, 0, img.height));
  return true;
}

void PresentWindows(Engine& e) {
  if (e.present.movie_playing) return;
  for (int i = 0; i < 4; ++i) {
    if (e.windows.windows[i].exists != 1 && !e.present.shows_frame[i]) continue;
    ScreenFrame frame;
    bool have = GetScreenFrame(e, i, frame);
    if (have && e.present.overlay) e.present.overlay(e, i, frame);
    PresentFrame(e, i, have ? &frame : nullptr);
  }
}

}  // namespace vt
