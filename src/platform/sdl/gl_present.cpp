// OpenGL 3.3 core presentation. The quad is placed in output pixels with the top-left origin of
// the engine; each fragment works out its own base texture coordinate from its pixel centre as a
// quad with texture coordinates running from -0.00001 to 0.99999 would interpolate it, so every
// driver samples the same texels, then takes point samples of the frame texture with clamping
// and blends them by the filter's formula.
#include "platform/sdl/gl_present.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vt {

// The GL entry points used here, fetched from the context's library.
#define VT_GL_FUNCTIONS(X)                                                                         \
  X(PFNGLCREATESHADERPROC, CreateShader) X(PFNGLSHADERSOURCEPROC, ShaderSource)                   \
  X(PFNGLCOMPILESHADERPROC, CompileShader) X(PFNGLGETSHADERIVPROC, GetShaderiv)                   \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) X(PFNGLDELETESHADERPROC, DeleteShader)           \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram) X(PFNGLATTACHSHADERPROC, AttachShader)                 \
  X(PFNGLLINKPROGRAMPROC, LinkProgram) X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                     \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram) X(PFNGLUSEPROGRAMPROC, UseProgram)                     \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) X(PFNGLUNIFORM1IPROC, Uniform1i)             \
  X(PFNGLUNIFORM2FPROC, Uniform2f) X(PFNGLUNIFORM4FPROC, Uniform4f)                                \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                              \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)       \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) X(PFNGLGENBUFFERSPROC, GenBuffers)           \
  X(PFNGLBINDBUFFERPROC, BindBuffer) X(PFNGLBUFFERDATAPROC, BufferData)                           \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers) X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)   \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                    \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)

using GenTexturesFn = void(APIENTRY*)(GLsizei, GLuint*);
using BindTextureFn = void(APIENTRY*)(GLenum, GLuint);
using DeleteTexturesFn = void(APIENTRY*)(GLsizei, const GLuint*);
using TexImage2DFn = void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
using TexSubImage2DFn = void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*);
using TexParameteriFn = void(APIENTRY*)(GLenum, GLenum, GLint);
using ViewportFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei);
using ClearColorFn = void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat);
using ClearFn = void(APIENTRY*)(GLbitfield);
using DrawArraysFn = void(APIENTRY*)(GLenum, GLint, GLsizei);
using GetErrorFn = GLenum(APIENTRY*)();
using ReadPixelsFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
using PixelStoreiFn = void(APIENTRY*)(GLenum, GLint);
using DisableFn = void(APIENTRY*)(GLenum);
using GetIntegervFn = void(APIENTRY*)(GLenum, GLint*);
using FinishFn = void(APIENTRY*)();
using EnableFn = void(APIENTRY*)(GLenum);
using ScissorFn = void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei);

// The basic GL calls get their own pointer types above and are fetched the same way as the newer
// ones, so every GL call goes through a pointer taken while the context is current.
#define VT_GL_BASIC(X)                                                                              \
  X(GenTexturesFn, GenTextures) X(BindTextureFn, BindTexture) X(DeleteTexturesFn, DeleteTextures)  \
  X(TexImage2DFn, TexImage2D) X(TexSubImage2DFn, TexSubImage2D) X(TexParameteriFn, TexParameteri) \
  X(ViewportFn, Viewport) X(ClearColorFn, ClearColor) X(ClearFn, Clear) X(DrawArraysFn, DrawArrays) \
  X(GetErrorFn, GetError) X(ReadPixelsFn, ReadPixels) X(PixelStoreiFn, PixelStorei)                \
  X(DisableFn, Disable) X(GetIntegervFn, GetIntegerv) X(FinishFn, Finish)                     \
  X(EnableFn, Enable) X(ScissorFn, Scissor)

// One pointer per entry point, each null until Load. Release checks the delete pointers before
// calling them, so it also works after a Load that failed part way.
struct GlFunctions {
#define VT_DECLARE(type, name) type name = nullptr;
  VT_GL_FUNCTIONS(VT_DECLARE)
  VT_GL_BASIC(VT_DECLARE)
#undef VT_DECLARE
  bool Load() {
    bool ok = true;
// Each name is looked up with "gl" in front, so CreateShader becomes "glCreateShader". A missing
// entry makes Load return false, but the remaining pointers are still fetched.
#define VT_LOAD(type, name)                                                   \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));           \
  ok = ok && name != nullptr;
    VT_GL_FUNCTIONS(VT_LOAD)
    VT_GL_BASIC(VT_LOAD)
#undef VT_LOAD
    return ok;
  }
};

namespace {

// Maps output pixels with a top-left origin to clip space. On an 800×600 output, (0,0) becomes
// (-1, 1) and (400,150) becomes (0, 0.5).
const char kVertexShader[] = R"(#version 330 core
in vec2 position;          // output pixels, top-left origin
uniform vec2 output_size;
void main() {
  gl_Position = vec4(position.x / output_size.x * 2.0 - 1.0, 1.0 - position.y / output_size.y * 2.0, 0.0, 1.0);
}
)";

// Shared head of both filters: the base coordinate of this pixel and a clamped point sample.
const char kFragmentHead[] = R"(#version 330 core
uniform sampler2D frame_texture;
uniform vec2 tex_size;      // texture width and height in texels
uniform vec4 quad;          // x, y, width, height in output pixels
uniform vec2 output_size;
out vec4 colour;

// The pixel's centre, counted from the top-left like the quad; centres lie on whole numbers so
// that the texel arithmetic below is exact.
vec2 Pixel() { return vec2(gl_FragCoord.x - 0.5, output_size.y - gl_FragCoord.y - 0.5); }

// Pixels whose centre lies outside the quad (left and top edges inside) stay black.
bool OutsideQuad() {
  vec2 p = Pixel();
  return p.x < quad.x || p.y < quad.y || p.x >= quad.x + quad.z || p.y >= quad.y + quad.w;
}

vec2 BaseCoordinate() { return vec2(-0.00001) + (Pixel() - quad.xy) / quad.zw; }

vec4 Point(vec2 t) {
  ivec2 texel = clamp(ivec2(floor(t * tex_size)), ivec2(0), ivec2(tex_size) - 1);
  return texelFetch(frame_texture, texel, 0);
}
)";

// Sharpened bilinear: four taps, fractions pushed towards 0 and 1 by SharpN around the middle.
const char kSharpBilinear[] = R"(
const vec2 SharpN = vec2(1.25, 1.25);
void main() {
  if (OutsideQuad()) { colour = vec4(0.0, 0.0, 0.0, 1.0); return; }
  vec2 t0 = BaseCoordinate();
  vec2 step = 1.0 / tex_size;
  vec4 p00 = Point(t0);
  vec4 p10 = Point(t0 + vec2(step.x, 0.0));
  vec4 p01 = Point(t0 + vec2(0.0, step.y));
  vec4 p11 = Point(t0 + step);
  vec2 f = fract(t0 * tex_size);
  vec2 w = clamp((f - 0.5) * SharpN + 0.5, 0.0, 1.0);
  vec4 top = p00 * (1.0 - w.x) + p10 * w.x;
  vec4 bottom = p01 * (1.0 - w.x) + p11 * w.x;
  colour = clamp(top * (1.0 - w.y) + bottom * w.y, 0.0, 1.0);
}
)";

// Bicubic: cubic convolution with a = -1 over the 4 x 4 texels around the sample point; the
// third and fourth columns are reached from the first two by two texel widths.
const char kBicubic[] = R"(
vec4 Weights(float t) {
  float t2 = t * t, t3 = t2 * t;
  return vec4(-t3 + 2.0 * t2 - t, t3 - 2.0 * t2 + 1.0, -t3 + t2 + t, t3 - t2);
}
void main() {
  if (OutsideQuad()) { colour = vec4(0.0, 0.0, 0.0, 1.0); return; }
  vec2 uv = BaseCoordinate();
  vec2 step = 1.0 / tex_size;
  vec2 tex0 = uv - step;
  vec2 t = fract(tex0 * tex_size);
  vec4 wx = Weights(t.x), wy = Weights(t.y);
  float columns[4] = float[4](uv.x - step.x, uv.x, uv.x - step.x + 2.0 * step.x, uv.x + 2.0 * step.x);
  vec4 sum = vec4(0.0);
  for (int j = 0; j < 4; ++j) {
    float v = uv.y + float(j - 1) * step.y;
    vec4 row = Point(vec2(columns[0], v)) * wx[0] + Point(vec2(columns[1], v)) * wx[1] +
               Point(vec2(columns[2], v)) * wx[2] + Point(vec2(columns[3], v)) * wx[3];
    sum += row * wy[j];
  }
  colour = sum;
}
)";

// GLSL joins the source strings in order, so each filter body shares the #version line and helpers
// of the head. On failure the log is printed and 0 is returned, since 0 is never a valid shader
// name.
unsigned Compile(GlFunctions& gl, GLenum kind, const char* head, const char* body) {
  unsigned shader = gl.CreateShader(kind);
  const char* parts[2] = {head, body ? body : ""};
  gl.ShaderSource(shader, 2, parts, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "veltan: shader does not compile: %s\n", log);
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// gl_ belongs to the presenter and is freed only after Release has used it for the last time.
GlPresenter::GlPresenter() : gl_(new GlFunctions) {}
GlPresenter::~GlPresenter() {
  Release();
  delete gl_;
}

GpuResult GlPresenter::Init(SDL_Window* window, GpuFilter filter) {
  // Release runs first, so calling Init again (a rebuild, or a filter change) drops the old
  // context and objects before making new ones.
  Release();
  if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) return GpuResult::NoContext;
  window_ = window;
  filter_ = filter;
  // Asks for a 3.3 core context, which the shaders' "#version 330 core" needs.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  context_ = SDL_GL_CreateContext(window);
  if (!context_) {
    // Tell apart a machine without GL from one whose GL is too old for the shaders.
    SDL_GL_ResetAttributes();
    SDL_GLContext any = SDL_GL_CreateContext(window);
    if (any) SDL_GL_DeleteContext(any);
    // If a context with default attributes can be made, GL exists but is too old for the shaders.
    return any ? GpuResult::NoShaderModel : GpuResult::NoContext;
  }
  SDL_GL_MakeCurrent(window, context_);
  SDL_GL_SetSwapInterval(0);  // frames are paced by the main loop
  GlFunctions& gl = *gl_;
  // A context whose library lacks any listed entry point counts as unable to run the shaders.
  if (!gl.Load()) {
    Release();
    return GpuResult::NoShaderModel;
  }
  gl.GenVertexArrays(1, &vertex_array_);
  gl.GenBuffers(1, &vertex_buffer_);
  if (!vertex_array_ || !vertex_buffer_) {
    Release();
    return GpuResult::NoVertexSetup;
  }
  unsigned vs = Compile(gl, GL_VERTEX_SHADER, kVertexShader, nullptr);
  // SharpBilinear stretches the blend fraction around the middle. f=0.1 gives weight 0, f=0.8
  // gives 0.875, and f=0.5 stays 0.5, so texel interiors snap to one texel and only a band near
  // the edges blends. Bicubic weighs 4×4 texels with the a = -1 cubic.
  unsigned fs = Compile(gl, GL_FRAGMENT_SHADER, kFragmentHead,
                        filter == GpuFilter::Bicubic ? kBicubic : kSharpBilinear);
  if (vs && fs) {
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    // The attribute must be bound to location 0 before linking, so that it matches the
    // VertexAttribPointer(0, …) vertex setup below.
    gl.BindAttribLocation(program_, 0, "position");
    gl.LinkProgram(program_);
    GLint linked = 0;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
      gl.DeleteProgram(program_);
      program_ = 0;
    }
  }
  // Once linked, or after a failure, the shader objects are no longer needed; a linked program
  // keeps what it uses.
  if (vs) gl.DeleteShader(vs);
  if (fs) gl.DeleteShader(fs);
  if (!program_) {
    Release();
    return GpuResult::NoShader;
  }
  gl.BindVertexArray(vertex_array_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  // Reserves space for four corners of two floats each; Draw fills it again on every draw.
  gl.BufferData(GL_ARRAY_BUFFER, sizeof(float) * 8, nullptr, GL_DYNAMIC_DRAW);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.EnableVertexAttribArray(0);
  // With blending, depth test and culling off, each draw writes its colour outright and the
  // strip's winding does not matter.
  gl.Disable(GL_BLEND);
  gl.Disable(GL_DEPTH_TEST);
  gl.Disable(GL_CULL_FACE);
  return GpuResult::Ok;
}

void GlPresenter::Release() {
  if (context_) {
    // GL deletes act on the current context, so it is made current first.
    SDL_GL_MakeCurrent(window_, context_);
    GlFunctions& gl = *gl_;
    if (texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &texture_);
    if (movie_texture_ && gl.DeleteTextures) gl.DeleteTextures(1, &movie_texture_);
    if (program_ && gl.DeleteProgram) gl.DeleteProgram(program_);
    if (vertex_buffer_ && gl.DeleteBuffers) gl.DeleteBuffers(1, &vertex_buffer_);
    if (vertex_array_ && gl.DeleteVertexArrays) gl.DeleteVertexArrays(1, &vertex_array_);
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
  }
  // Every handle and size is zeroed, even when no context existed, so Release may run twice: once
  // from Init and again from the destructor.
  context_ = nullptr;
  texture_ = program_ = vertex_buffer_ = vertex_array_ = movie_texture_ = 0;
  movie_active_ = false;
  movie_w_ = movie_h_ = 0;
  texture_w_ = texture_h_ = 0;
  has_frame_ = false;
  drawn_w_ = drawn_h_ = 0;
}

// Reports 0×0 before Init has set a window.
void GlPresenter::DrawableSize(int32_t& width, int32_t& height) const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  width = w;
  height = h;
}

GpuResult GlPresenter::Present(const GpuFrame& frame) {
  if (!context_) return GpuResult::NoContext;
  GlFunctions& gl = *gl_;
  SDL_GL_MakeCurrent(window_, context_);
  // Clears errors left by earlier calls, so the GetError checks below see only this frame's
  // errors.
  while (gl.GetError() != GL_NO_ERROR) {}
  // The frame texture: made on the first frame and whenever its size changes, black outside
  // the screen image because only the image's rows are ever uploaded.
  int32_t first = std::max(frame.first_row, 0), end = std::min({frame.end_row, frame.height, frame.texture_height});
  // The uploaded rows are the changed range cut to the image and texture heights. For example,
  // first_row 100 with the default end_row, height 480 and texture height 512 uploads rows 100 to
  // 479. A new or resized texture instead takes rows 0 up to min(height, texture_height).
  if (!texture_ || texture_w_ != frame.texture_width || texture_h_ != frame.texture_height) {
    first = 0;
    end = std::min(frame.height, frame.texture_height);
    if (texture_) gl.DeleteTextures(1, &texture_);
    texture_ = 0;
    gl.GenTextures(1, &texture_);
    gl.BindTexture(GL_TEXTURE_2D, texture_);
    // The texture starts as all-zero texels, so the area outside the image stays black.
    std::vector<uint32_t> zeros(size_t(frame.texture_width) * size_t(frame.texture_height), 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, frame.texture_width, frame.texture_height, 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, zeros.data());
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A single level with nearest filtering and clamping makes the texture complete without
    // mipmaps, and texelFetch reads exact texels.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // On failure texture_ is 0, so the next frame tries again to make the texture.
    if (gl.GetError() != GL_NO_ERROR || !texture_) {
      if (texture_) gl.DeleteTextures(1, &texture_);
      texture_ = 0;
      return GpuResult::NoTexture;
    }
    texture_w_ = frame.texture_width;
    texture_h_ = frame.texture_height;
  }
  gl.BindTexture(GL_TEXTURE_2D, texture_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The row length is the image width. When the upload is cut to a narrower texture, each source
  // row still advances by the full image width; a 640-wide image in a 512-wide texture sends 512
  // texels per row and steps 640 pixels.
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, frame.width);
  // An empty range (nothing changed) uploads nothing, but the frame is still recorded and drawn.
  if (end > first)
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, std::min(frame.width, texture_w_), end - first, GL_BGRA,
                     GL_UNSIGNED_BYTE, frame.pixels + size_t(first) * size_t(frame.width));
  // Resets the row length, so later uploads such as the movie's read tightly packed rows.
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (gl.GetError() != GL_NO_ERROR) return GpuResult::UploadFailed;
  // Keeps the frame's geometry for later redraws from PresentMovie and ReadBack. The pixel pointer
  // is cleared because the caller's buffer need not outlive this call.
  last_ = frame;
  last_.pixels = nullptr;
  has_frame_ = true;
  // With draw false the texture is updated but the window is left alone, so a movie that owns the
  // window is not drawn over.
  if (!frame.draw) return GpuResult::Ok;
  if (!Draw()) return GpuResult::DrawFailed;
  SDL_GL_SwapWindow(window_);
  return GpuResult::Ok;
}

// Draws only from last_ and the textures, so it can run again without new pixels.
bool GlPresenter::Draw() {
  GlFunctions& gl = *gl_;
  int32_t ow = 0, oh = 0;
  DrawableSize(ow, oh);
  // A minimised or zero-size drawable draws nothing and counts as success.
  if (ow < 1 || oh < 1) return true;
  if (ow != drawn_w_ || oh != drawn_h_) {
    // The window changed size (full screen, a resize): binding the context again makes the
    // driver give the window back buffers of the new size before this frame is drawn.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_MakeCurrent(window_, context_);
    drawn_w_ = ow;
    drawn_h_ = oh;
  }
  gl.Viewport(0, 0, ow, oh);
  gl.ClearColor(0, 0, 0, 1);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  const GpuFrame& f = last_;
  // The whole output in strip order: the fragment shader decides which pixels the quad covers
  // (left and top edges inside), so coverage does not depend on the driver's rasteriser.
  const float w = float(ow), h = float(oh);
  // Corners in strip order: bottom-left, bottom-right, top-left, top-right. They are in top-left
  // pixel coordinates, so y = h is the bottom edge.
  const float corners[8] = {0, h, w, h, 0, 0, w, 0};
  gl.UseProgram(program_);
  gl.BindVertexArray(vertex_array_);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  gl.BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_DYNAMIC_DRAW);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, texture_);
  gl.Uniform1i(gl.GetUniformLocation(program_, "frame_texture"), 0);
  gl.Uniform2f(gl.GetUniformLocation(program_, "tex_size"), float(texture_w_), float(texture_h_));
  // The shader maps each pixel centre to (centre − quad.xy) / quad.zw − 0.00001. For a 2048-wide
  // quad on a 1024-wide texture, pixel 3 gives 0.00145 → texel 1. Pixel 2 lands exactly on 1.0,
  // and the bias pulls it down to texel 0. Pixel 0 gives texel −1, which is clamped to 0.
  gl.Uniform4f(gl.GetUniformLocation(program_, "quad"), f.quad_x, f.quad_y, f.quad_w, f.quad_h);
  gl.Uniform2f(gl.GetUniformLocation(program_, "output_size"), float(ow), float(oh));
  // With no texture yet, the black clear is all that is shown.
  if (texture_) gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (movie_active_ && movie_texture_) {
    // The movie quad is drawn 1:1 through the same filter, and only inside its rectangle.
    gl.Enable(GL_SCISSOR_TEST);
    // Scissor counts y from the bottom. A movie at y=100 with height 200 on a 600-high output
    // gives 600 − 100 − 200 = 300.
    gl.Scissor(movie_x_, oh - movie_y_ - movie_h_, movie_w_, movie_h_);
    gl.BindTexture(GL_TEXTURE_2D, movie_texture_);
    // Setting tex_size and quad to the movie's own size makes each output pixel inside its
    // rectangle map to exactly one texel.
    gl.Uniform2f(gl.GetUniformLocation(program_, "tex_size"), float(movie_w_), float(movie_h_));
    gl.Uniform4f(gl.GetUniformLocation(program_, "quad"), float(movie_x_), float(movie_y_), float(movie_w_),
                 float(movie_h_));
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.Disable(GL_SCISSOR_TEST);
  }
  return gl.GetError() == GL_NO_ERROR;
}

GpuResult GlPresenter::PresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
  if (!context_) return GpuResult::NoContext;
  GlFunctions& gl = *gl_;
  SDL_GL_MakeCurrent(window_, context_);
  while (gl.GetError() != GL_NO_ERROR) {}
  // Null or empty pixels drop the movie texture and return without a redraw, so the movie
  // disappears with the next frame.
  if (!pixels || width < 1 || height < 1) {
    movie_active_ = false;
    if (movie_texture_) gl.DeleteTextures(1, &movie_texture_);
    movie_texture_ = 0;
    movie_w_ = movie_h_ = 0;
    return GpuResult::Ok;
  }
  // The texture is made again only when the size changes. It starts with undefined contents
  // because the whole picture is uploaded right after.
  if (!movie_texture_ || movie_w_ != width || movie_h_ != height) {
    if (movie_texture_) gl.DeleteTextures(1, &movie_texture_);
    movie_texture_ = 0;
    gl.GenTextures(1, &movie_texture_);
    gl.BindTexture(GL_TEXTURE_2D, movie_texture_);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (gl.GetError() != GL_NO_ERROR || !movie_texture_) {
      if (movie_texture_) gl.DeleteTextures(1, &movie_texture_);
      movie_texture_ = 0;
      return GpuResult::NoTexture;
    }
    movie_w_ = width;
    movie_h_ = height;
  }
  gl.BindTexture(GL_TEXTURE_2D, movie_texture_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Relies on the row length that Present reset to 0, so rows are read as exactly `width` pixels.
  gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
  if (gl.GetError() != GL_NO_ERROR) return GpuResult::UploadFailed;
  // The position is stored only after a successful upload, so the movie appears in one step.
  movie_x_ = x;
  movie_y_ = y;
  movie_active_ = true;
  if (!Draw()) return GpuResult::DrawFailed;
  SDL_GL_SwapWindow(window_);
  return GpuResult::Ok;
}

bool GlPresenter::ReadBack(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  if (!context_) return false;
  SDL_GL_MakeCurrent(window_, context_);
  DrawableSize(width, height);
  if (width < 1 || height < 1) return false;
  // GL does not keep the back buffer's contents across a swap, so the last frame and movie are
  // drawn again before reading.
  if ((has_frame_ || movie_active_) && !Draw()) return false;
  std::vector<uint32_t> rows(size_t(width) * size_t(height));
  GlFunctions& gl = *gl_;
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  // Reads the whole drawable, including the black area outside the quad.
  gl.ReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
  // GL rows run bottom-up.
  pixels.resize(rows.size());
  // GL rows run from the bottom, so with height 480 output row 0 takes GL row 479.
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(&pixels[size_t(y) * size_t(width)], &rows[size_t(height - 1 - y) * size_t(width)], size_t(width) * 4);
  // Any GL error from the read makes the result false, even though the pixels have been filled.
  return gl.GetError() == GL_NO_ERROR;
}

}  // namespace vt
