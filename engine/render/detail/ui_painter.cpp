/*
 * Paints the game's interface with ImGui, using one borderless window over the whole screen as a
 * canvas and ignoring ImGui's own widgets. Setting up creates the context, the font, the two
 * backends and the text metrics, and has to succeed before anything is drawn. Each frame lays the
 * interface out again, then walks its nodes in list order, so later ones cover earlier ones, and
 * turns them into shapes, pictures and text in the window's draw list. That list and the screen
 * height are shared by the drawing helpers and hold good only during a frame. Interface
 * coordinates grow upwards and ImGui's downwards, so each helper flips y by subtracting it from
 * the screen height.
 */
#include "engine/render/detail/ui_painter.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/detail/gl.h"
#include "engine/render/detail/gpu_cache.h"
#include "engine/render/detail/shader.h"
#include "engine/render/interface_font.h"
#include "engine/render/window.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/on_screen_joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"

namespace engine::render::detail {

namespace {

// Drawn big and scaled down, so large texts stay crisp.
constexpr float kFontPixels = 48;

// Tried in this order after the game's own font; the first file that exists and loads is used.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
};

// Latin, punctuation, currency, arrows and a few symbols the interface texts use.
const ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0, 0x20CF,
                                0x2190, 0x21FF, 0x25A0, 0x25FF, 0x2600, 0x26FF, 0};

// ImGui clamps each channel to 0..1 before rounding it to a byte, so 0.5 becomes 128 and a channel
// of 1.2 becomes 255 rather than wrapping.
ImU32 toU32(const ui::Colour& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// The OpenGL backend turns the ID back into a texture name, so the number itself travels in the
// pointer and is never dereferenced. Going through intptr_t widens it to pointer size first.
ImTextureID textureId(unsigned glName) {
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(glName));
}

}  // namespace

// The backends keep their state in the context, so they go first and the context last. The two
// flags let this clean up after an init that got only part of the way, and a null context means
// there is nothing to undo.
UiPainter::~UiPainter() {
    if (!mContext) return;
    ImGui::SetCurrentContext(mContext);
    if (mRendererUp) ImGui_ImplOpenGL3_Shutdown();
    if (mPlatformUp) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(mContext);
}

bool UiPainter::init(Window& window, bool gles, std::string* error) {
    IMGUI_CHECKVERSION();
    mContext = ImGui::CreateContext();
    ImGui::SetCurrentContext(mContext);
    ImGuiIO& io = ImGui::GetIO();
    // Null names stop ImGui from writing its settings and log files to the working directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;

    std::vector<std::string> candidates;
    // The game's own font first, then the system's.
    if (!interfaceFontFile().empty()) candidates.push_back(interfaceFontFile().string());
    candidates.insert(candidates.end(), std::begin(kFontFiles), std::end(kFontFiles));
    for (const std::string& file : candidates) {
        const char* path = file.c_str();
        std::error_code ec;
        // The error_code overload reports an unreadable path as missing instead of throwing. The
        // test also matters because ImGui asserts on a font file it cannot open.
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        // ImGui keeps the pointer to the glyph ranges until the font atlas is built, which is why
        // that table is static and not a local.
        mFont = io.Fonts->AddFontFromFileTTF(path, kFontPixels, &cfg, kGlyphRanges);
        if (mFont) break;
    }
    // ImGui's built-in font needs no file, so mFont is set even on a machine with none of the
    // candidates.
    if (!mFont) mFont = io.Fonts->AddFontDefault();

    mPlatformUp = ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.nativeWindow()),
                                               window.nativeContext());
    // The backend appends a newline of its own to the version string, so the last character of the
    // line is cut off here. It copies the text, so the temporary may go.
    const std::string version(glslVersionLine(gles));
    mRendererUp = ImGui_ImplOpenGL3_Init(version.substr(0, version.size() - 1).c_str());
    // The context and whichever backend did start are left in place on failure; the destructor
    // takes them down.
    if (!mPlatformUp || !mRendererUp) {
        if (error) *error = "cannot start the interface backends";
        return false;
    }
    ImFont* font = mFont;
    // Captures the font pointer rather than the painter. The font belongs to the context, so this
    // function may be called only while the context lives. FLT_MAX and a wrap width of 0 measure
    // the text as one unwrapped run.
    mMetrics.width = [font](float size, std::string_view text) {
        return font->CalcTextSizeA(size, FLT_MAX, 0, text.data(), text.data() + text.size()).x;
    };
    // Kept as a share of the font size so that it scales to any text size: an ascent of 36 at size
    // 48 gives 0.75, which puts the baseline of a size 20 text 15 below its top. The check avoids
    // dividing by zero.
    mMetrics.ascent = mFont->FontSize > 0 ? mFont->Ascent / mFont->FontSize : 0.8f;
    return true;
}

// A null texture removes the name. A registered picture wins over the built-in shapes, so one
// named "circle" replaces the plain disc, though a radial fill still keeps the round outline.
void UiPainter::setSprite(const std::string& name, TexturePtr texture) {
    if (texture)
        mSprites[name] = std::move(texture);
    else
        mSprites.erase(name);
}

void UiPainter::draw(World& world, Resolution screen, GpuCache& cache, FrameStats& stats) {
    ImGui::SetCurrentContext(mContext);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Interface pixels are drawing-target pixels, whatever the window system thinks.
    io.DisplaySize = ImVec2(static_cast<float>(screen.width), static_cast<float>(screen.height));
    // These sizes are set after the SDL backend's NewFrame, which writes its own, and before
    // ImGui::NewFrame, which reads them. In any other order the override would be lost.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    ImGui::NewFrame();

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::Begin("##interface", nullptr, flags);
    mList = ImGui::GetWindowDrawList();
    // The false makes this rectangle replace the window's own clipping instead of being cut by it,
    // so nodes can draw right up to the screen's edges.
    mList->PushClipRect(ImVec2(0, 0), io.DisplaySize, false);
    mScreenHeight = io.DisplaySize.y;
    // Without an interface system the empty frame still runs to its end, because every NewFrame
    // and Begin needs its counterpart.
    if (auto* uiSystem = world.system<ui::UiSystem>()) {
        // Things moved since input was sampled: lay out again so the picture is of now.
        uiSystem->layout();
        for (const ui::UiNode& node : uiSystem->drawList())
            drawNode(node, cache);
        stats.uiNodes = static_cast<int>(uiSystem->drawList().size());
    }
    mTextLayouts.endFrame();
    mList->PopClipRect();
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();

    ImDrawData* data = ImGui::GetDrawData();
    // The backend restores the viewport it found once it has drawn, so this is the one left in
    // force afterwards.
    glViewport(0, 0, screen.width, screen.height);
    ImGui_ImplOpenGL3_RenderDrawData(data);
    // Commands with a user callback or no indices draw no triangles and are not counted. Three
    // indices make a triangle, so a plain quad of 6 adds 2.
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
            if (!cmd.UserCallback && cmd.ElemCount > 0) {
                ++stats.uiDrawCalls;
                stats.triangles += static_cast<int>(cmd.ElemCount / 3);
            }
    // Adds the whole interface count, not just this call's share, so uiDrawCalls must be zero when
    // the painter starts.
    stats.drawCalls += stats.uiDrawCalls;
    mList = nullptr;
}

// An image replaces the default look of a control, and text goes on last so that it lies over
// both. A handler that drawDefaultWidget has no case for, such as a button without an image, shows
// only its text.
void UiPainter::drawNode(const ui::UiNode& node, GpuCache& cache) {
    if (node.image)
        drawImage(node, cache);
    else if (node.handler)
        drawDefaultWidget(node);
    if (node.text) drawText(node);
}

// The image's colour as shown: a button tints its own image by its state.
ui::Colour UiPainter::shownColour(const ui::UiNode& node) {
    const ui::Image& image = *node.image;
    ui::Colour colour = image.colour();
    // The handler can belong to another object than the image, so the objects are compared: only
    // an image on the button's own object is tinted.
    if (auto* button = dynamic_cast<const ui::Button*>(node.handler);
        button && &button->gameObject() == &image.gameObject()) {
        if (button->state() == ui::Button::State::Pressed) {
            // Pressing darkens the colour and keeps its alpha, so 0.8 becomes 0.6; a disabled
            // button keeps its colour and loses half its alpha.
            colour.r *= 0.75f;
            colour.g *= 0.75f;
            colour.b *= 0.75f;
        } else if (button->state() == ui::Button::State::Disabled) {
            colour.a *= 0.5f;
        }
    }
    return colour;
}

// A pie of the rectangle (or of its inscribed circle) swept from the fill origin.
void UiPainter::drawRadialFill(const ui::Image& image, const ui::Rect& full, ImU32 col,
                               const Texture* texture, GpuCache& cache) {
    const bool textured = texture != nullptr;
    const bool circle = image.sprite() == "circle";
    auto top = [&](float y) { return mScreenHeight - y; };
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    const Vec2 c = full.center();
    const float hw = full.width * 0.5f, hh = full.height * 0.5f;
    // Angles are in the interface's upward y, so a positive sweep runs anticlockwise. Origin 0
    // with a clockwise quarter starts at -90 degrees and ends at -180, filling from the bottom
    // round to the left.
    const float startAngles[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = startAngles[std::clamp(image.fillOrigin(), 0, 3)] * kDegToRad;
    const float sweep = amount * 2 * kPi * (image.fillClockwise() ? -1.0f : 1.0f);
    // Sample the sweep finely, and exactly at the rectangle's corners, so its edges stay
    // straight.
    std::vector<float>& angles = mAngles;
    angles.clear();
    // One step for every 4 degrees, so a quarter takes 23, and at least 4 however small the sweep.
    const int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / (4 * kDegToRad))));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(start + sweep * static_cast<float>(i) / static_cast<float>(steps));
    if (!circle) {
        const float corner = std::atan2(hh, hw);
        // A start of -90 to 180 degrees and a sweep of up to a full turn either way reach from
        // -450 to 540, so each corner is tried at several whole turns. For the clockwise quarter
        // of a square, 225 - 360 = -135 is the one that fits. The strict comparison leaves out
        // corners that fall on an end, which is already in the list.
        for (int turn = -2; turn <= 2; ++turn)
            for (float a : {corner, kPi - corner, kPi + corner, 2 * kPi - corner}) {
                const float t = a + static_cast<float>(turn) * 2 * kPi;
                const float lo = std::min(start, start + sweep),
                            hi = std::max(start, start + sweep);
                if (t > lo && t < hi) angles.push_back(t);
            }
        // The fan joins neighbours in the list, so the added corners must be sorted into the
        // direction of the sweep.
        if (sweep > 0)
            std::sort(angles.begin(), angles.end());
        else
            std::sort(angles.begin(), angles.end(), std::greater<float>());
    }
    auto edge = [&](float a) {
        const Vec2 d(std::cos(a), std::sin(a));
        if (circle) return c + d * std::min(hw, hh);
        // The ray stops at whichever side it meets first. In a 200 by 100 rectangle at 45 degrees,
        // ty is about 71 and tx about 141, so it ends on the top side, 50 right of and 50 above
        // the centre. The huge value stands for a side the ray runs parallel to.
        const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
        const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    // ImGui multiplies the vertex colour by a texture sample, so untextured shapes point at the
    // font atlas's white pixel to come out in their plain colour.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    auto uv = [&](Vec2 p) {
        if (!textured) return white;
        return ImVec2((p.x - full.x) / std::max(full.width, 1e-6f),
                      (p.y - full.y) / std::max(full.height, 1e-6f));
    };
    if (textured) mList->PushTextureID(textureId(cache.texture(texture)));
    const int n = static_cast<int>(angles.size());
    // The reserved counts must match exactly what is written below: n rim points and the centre,
    // and n - 1 triangles. For the square's quarter that is 25 rim points, 26 vertices and 72
    // indices.
    mList->PrimReserve((n - 1) * 3, n + 1);
    // Read after the reservation, which may restart the numbering, and before the first vertex is
    // written, which advances it.
    const auto base = static_cast<ImDrawIdx>(mList->_VtxCurrentIdx);
    mList->PrimWriteVtx(ImVec2(c.x, top(c.y)), uv(c), col);
    for (float a : angles) {
        const Vec2 p = edge(a);
        mList->PrimWriteVtx(ImVec2(p.x, top(p.y)), uv(p), col);
    }
    for (int i = 0; i + 1 < n; ++i) {
        mList->PrimWriteIdx(base);
        mList->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        mList->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    if (textured) mList->PopTextureID();
}

void UiPainter::drawImage(const ui::UiNode& node, GpuCache& cache) {
    const ui::Image& image = *node.image;
    const ui::Colour colour = shownColour(node);
    if (colour.a <= 0) return;
    const ImU32 col = toU32(colour);
    const ui::Rect full = node.rect;
    const auto sprite = mSprites.find(image.sprite());
    const bool textured = sprite != mSprites.end();
    const bool circle = image.sprite() == "circle";
    const bool rounded = image.sprite() == "rounded";
    auto top = [&](float y) { return mScreenHeight - y; };

    // A radial fill works from the full rectangle, so it branches off before filledRect cuts it
    // down.
    if (image.fillMethod() == ui::FillMethod::Radial360) {
        drawRadialFill(image, full, col, textured ? sprite->second.get() : nullptr, cache);
        return;
    }

    const ui::Rect r = image.filledRect(full);
    if (r.width <= 0 || r.height <= 0) return;
    // Flipping swaps top and bottom, so the upper edge gives the smaller y: on a screen 600 high,
    // a rectangle at y 100 and 50 high spans 450 to 500.
    const ImVec2 pmin(r.x, top(r.y + r.height)), pmax(r.x + r.width, top(r.y));
    if (textured) {
        // Texture coordinates are measured against the full rectangle, so a partial fill crops the
        // picture instead of squeezing it. With 50 of 200 filled from the left, u runs from 0 to
        // 0.25.
        const float u0 = (r.x - full.x) / std::max(full.width, 1e-6f);
        const float u1 = (r.x + r.width - full.x) / std::max(full.width, 1e-6f);
        const float v0 = (r.y - full.y) / std::max(full.height, 1e-6f);
        const float v1 = (r.y + r.height - full.y) / std::max(full.height, 1e-6f);
        // Pictures keep their bottom row first, so the top of the quad reads v1.
        mList->AddImage(textureId(cache.texture(sprite->second.get())), pmin, pmax, ImVec2(u0, v1),
                        ImVec2(u1, v0), col);
    } else if (circle) {
        const Vec2 c = r.center();
        mList->AddCircleFilled(ImVec2(c.x, top(c.y)), std::min(r.width, r.height) * 0.5f, col, 48);
    } else if (rounded) {
        mList->AddRectFilled(pmin, pmax, col, std::min(r.width, r.height) * 0.25f);
    } else {
        mList->AddRectFilled(pmin, pmax, col);
    }
}

void UiPainter::drawDefaultWidget(const ui::UiNode& node) {
    const ui::Rect& r = node.rect;
    auto top = [&](float y) { return mScreenHeight - y; };
    if (auto* slider = dynamic_cast<const ui::Slider*>(node.handler)) {
        using D = ui::Slider::Direction;
        const bool horizontal =
            slider->direction() == D::LeftToRight || slider->direction() == D::RightToLeft;
        const bool reversed =
            slider->direction() == D::RightToLeft || slider->direction() == D::TopToBottom;
        // From here on t runs from a, the left or bottom end, to b, whichever way the slider
        // points; a reversed slider at 0.25 has its knob at 0.75.
        const float t = reversed ? 1 - slider->normalizedValue() : slider->normalizedValue();
        const Vec2 c = r.center();
        const float thick = (horizontal ? r.height : r.width) * 0.3f;
        Vec2 a = horizontal ? Vec2(r.x, c.y) : Vec2(c.x, r.y);
        Vec2 b = horizontal ? Vec2(r.x + r.width, c.y) : Vec2(c.x, r.y + r.height);
        const Vec2 knob = a + (b - a) * t;
        const Vec2 half = horizontal ? Vec2(0, thick * 0.5f) : Vec2(thick * 0.5f, 0);
        mList->AddRectFilled(ImVec2(a.x - half.x, top(a.y + half.y)),
                             ImVec2(b.x + half.x, top(b.y - half.y)), IM_COL32(60, 60, 60, 200),
                             thick * 0.5f);
        const Vec2 from = reversed ? b : a;
        // A reversed slider fills from b back to the knob, so the corners are sorted to keep the
        // rectangle from turning inside out.
        const Vec2 lo = glm::min(from, knob) - half, hi = glm::max(from, knob) + half;
        mList->AddRectFilled(ImVec2(lo.x, top(hi.y)), ImVec2(hi.x, top(lo.y)),
                             IM_COL32(230, 230, 230, 255), thick * 0.5f);
        mList->AddCircleFilled(ImVec2(knob.x, top(knob.y)), thick * 1.2f, IM_COL32_WHITE, 24);
    } else if (auto* toggle = dynamic_cast<const ui::Toggle*>(node.handler)) {
        // The box is a square in the lower left of the rectangle, so a wide toggle leaves the rest
        // free. The mark is inset by 22% a side: 11 in a box of 50, leaving 28.
        const float s = std::min(r.width, r.height);
        const ImVec2 pmin(r.x, top(r.y + s)), pmax(r.x + s, top(r.y));
        mList->AddRectFilled(pmin, pmax, IM_COL32(240, 240, 240, 255), s * 0.15f);
        if (toggle->isOn())
            mList->AddRectFilled(ImVec2(pmin.x + s * 0.22f, pmin.y + s * 0.22f),
                                 ImVec2(pmax.x - s * 0.22f, pmax.y - s * 0.22f),
                                 IM_COL32(40, 40, 40, 255), s * 0.1f);
    } else if (auto* stick = dynamic_cast<const ui::OnScreenJoystick*>(node.handler)) {
        const Vec2 c = r.center();
        const float radius = std::min(r.width, r.height) * 0.5f;
        mList->AddCircleFilled(ImVec2(c.x, top(c.y)), radius, IM_COL32(255, 255, 255, 60), 48);
        // The travel of 0.6 and the knob's own 0.4 add up to the full radius, so at a value of
        // length 1 the knob just touches the rim.
        const Vec2 k = c + stick->value() * radius * 0.6f;
        mList->AddCircleFilled(ImVec2(k.x, top(k.y)), radius * 0.4f, IM_COL32(255, 255, 255, 140),
                               32);
    }
}

void UiPainter::drawText(const ui::UiNode& node) {
    const ui::Text& text = *node.text;
    if (text.displayedText().empty() || text.colour().a <= 0) return;
    const auto& placed = mTextLayouts.layout(text, node.rect, node.unitScale.y, mMetrics);
    const ImU32 col = toU32(text.colour());
    const std::string& s = text.displayedText();
    // begin and length are byte offsets into the displayed text, so the string drawn from must be
    // the same one the layout was made for.
    for (const PlacedText& p : placed) {
        if (p.size <= 0) continue;
        mList->AddText(mFont, p.size, ImVec2(p.topLeft.x, mScreenHeight - p.topLeft.y), col,
                       s.data() + p.begin, s.data() + p.begin + p.length);
    }
}

}  // namespace engine::render::detail
