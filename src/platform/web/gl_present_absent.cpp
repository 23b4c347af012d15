// The browser build's GPU presenter: none. The page's canvas takes the composed frame through
// SDL's window surface (the processor path), so every GPU request answers that there is no
// context and the presenter stays on that path.
#include "platform/sdl/gl_present.h"

namespace vt {

struct GlFunctions {};

GlPresenter::GlPresenter() : gl_(nullptr) {}
GlPresenter::~GlPresenter() = default;
GpuResult GlPresenter::Init(SDL_Window*, GpuFilter) { return GpuResult::NoContext; }
void GlPresenter::Release() {}
GpuResult GlPresenter::Present(const GpuFrame&) { return GpuResult::NoContext; }
GpuResult GlPresenter::PresentMovie(const uint32_t*, int32_t, int32_t, int32_t, int32_t) { return GpuResult::NoContext; }
bool GlPresenter::ReadBack(std::vector<uint32_t>&, int32_t&, int32_t&) { return false; }
void GlPresenter::DrawableSize(int32_t& width, int32_t& height) const { width = height = 0; }
bool GlPresenter::Draw() { return false; }

}  // namespace vt
