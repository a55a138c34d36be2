// Style records read through the host from real style files, and painting
// with them into bitmaps and windows.
#include "Harness.h"
#include "HostPaint.h"
#include "core/Handles.h"
#include "icons/PictureImage.h"
#include "style/Style.h"

namespace {

// A 32-bit top-down DIB section with its pixels readable.
class PixelBitmap {
public:
    // bits_ gets its nullptr before this body runs, so the pixel address that CreateDIBSection
    // stores there stays. The bitmap displaced from the DC is kept for the destructor.
    PixelBitmap(int width, int height) : width_(width) {
        BITMAPINFO info = TopDown32(width, height);
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    // The old bitmap goes back first, because a bitmap can't be deleted while it is selected into
    // a DC. Deleting the section also frees the pixels that bits_ points to.
    ~PixelBitmap() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    HDC Dc() const { return dc_; }
    // GDI may hold drawing calls back in a batch, so GdiFlush comes before the memory is read.
    // Rows of 32-bit pixels need no padding, so (5, 10) in a bitmap 40 wide is at index 405. The
    // DIB keeps red in bits 16 to 23 and COLORREF keeps it in the lowest byte, so 0x00ff0000 comes
    // out as RGB(255, 0, 0). x and y must lie inside the bitmap.
    COLORREF At(int x, int y) const {
        GdiFlush();
        DWORD p = bits_[y * width_ + x];
        return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    DWORD* bits_ = nullptr;
};

class StyleTest : public PluginTest {
protected:
    std::string StyleFile() const { return HostFolder() + "test.style"; }
    // Overwrites the whole style file before LoadStyle reads it, so no key of an earlier call
    // survives. The element is the name that follows "toolbar." in the keys, such as button or
    // label.
    StyleRecord Load(const std::string& text, const char* element) {
        WriteFileText(StyleFile(), text);
        StyleRecord style;
        LoadStyle(style, element);
        return style;
    }
};

// The rows show the order of fallback. An element without a texture key is parent relative and
// takes the toolbar's look, whose colours default to black to white. An element with a texture of
// its own takes its own colour keys, then the toolbar's, then white to black, the reverse of the
// toolbar's default.
TEST_F(StyleTest, FallsBackKeyByKey) {
    const struct {
        const char* what;
        std::string style;
        const char* element;
        int bevelWidth, borderWidth;
        COLORREF border, toolbarFrom, toolbarTo, elementFrom, elementTo;
        bool parentRelative;
        int gradient, bevel;
    } cases[] = {
        {"no keys", "", "button", 2, 1, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0),
         RGB(255, 255, 255), true, bbhost::GradientVertical, bbhost::BevelFlat},
        {"ParentRelative in another case is a texture of its own", "toolbar.label: ParentRelative\n", "label", 2, 1,
         RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0), false,
         bbhost::GradientSolid, bbhost::BevelRaised},
        {"element texture without colour keys: white to black", "toolbar.button: Sunken Gradient Horizontal\n",
         "button", 2, 1, RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0), false,
         bbhost::GradientHorizontal, bbhost::BevelSunken},
        {"empty element colour keys count as absent",
         "toolbar.label: Flat Solid\ntoolbar.label.color:\ntoolbar.label.colorTo:  \ntoolbar.color: #102030\n"
         "toolbar.colorTo: #405060\n",
         "label", 2, 1, RGB(0, 0, 0), RGB(0x10, 0x20, 0x30), RGB(0x40, 0x50, 0x60), RGB(0x10, 0x20, 0x30),
         RGB(0x40, 0x50, 0x60), false, bbhost::GradientSolid, bbhost::BevelFlat},
        {"everything given",
         "bevelWidth: 3\nborderWidth: 2\nborderColor: #ff0000\ntoolbar: Raised Solid\ntoolbar.color: #111111\n"
         "toolbar.colorTo: #222222\ntoolbar.button: Flat Gradient Diagonal\ntoolbar.button.color: #333333\n"
         "toolbar.button.colorTo: #444444\n",
         "button", 3, 2, RGB(255, 0, 0), RGB(0x11, 0x11, 0x11), RGB(0x22, 0x22, 0x22), RGB(0x33, 0x33, 0x33),
         RGB(0x44, 0x44, 0x44), false, bbhost::GradientDiagonal, bbhost::BevelFlat},
        {"parent relative takes the toolbar's texture and colours",
         "toolbar: Raised Gradient Horizontal\ntoolbar.color: #111111\ntoolbar.colorTo: #222222\n"
         "toolbar.label: parentrelative\ntoolbar.label.color: #999999\n",
         "label", 2, 1, RGB(0, 0, 0), RGB(0x11, 0x11, 0x11), RGB(0x22, 0x22, 0x22), RGB(0x11, 0x11, 0x11),
         RGB(0x22, 0x22, 0x22), true, bbhost::GradientHorizontal, bbhost::BevelRaised},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StyleRecord style = Load(c.style, c.element);
        EXPECT_EQ(style.bevelWidth, c.bevelWidth);
        EXPECT_EQ(style.borderWidth, c.borderWidth);
        EXPECT_EQ(style.borderColor, c.border);
        EXPECT_EQ(style.toolbarColor, c.toolbarFrom);
        EXPECT_EQ(style.toolbarColorTo, c.toolbarTo);
        EXPECT_EQ(style.elementColor, c.elementFrom);
        EXPECT_EQ(style.elementColorTo, c.elementTo);
        EXPECT_EQ(style.parentRelative, c.parentRelative);
        // Fatal, since the lines below dereference the element's texture.
        ASSERT_TRUE(style.elementTexture && style.toolbarTexture);
        EXPECT_EQ(style.elementTexture->gradientType, c.gradient);
        EXPECT_EQ(style.elementTexture->bevelStyle, c.bevel);
    }
}

// Loads twice into the same record. The second style makes the button parent relative, so its
// texture has to lose the raised bevel of the first load and take the toolbar's sunken one.
TEST_F(StyleTest, ReloadingReplacesBothTextures) {
    WriteFileText(StyleFile(), "toolbar: Flat Solid\ntoolbar.button: Raised Gradient Horizontal\n");
    StyleRecord style;
    LoadStyle(style, "button");
    WriteFileText(StyleFile(), "toolbar: Sunken Gradient Vertical\ntoolbar.button: parentrelative\n");
    LoadStyle(style, "button");
    ASSERT_TRUE(style.elementTexture && style.toolbarTexture);
    // The same look must not mean a shared object.
    EXPECT_NE(style.elementTexture.get(), style.toolbarTexture.get()) << "one texture each";
    EXPECT_EQ(style.toolbarTexture->bevelStyle, bbhost::BevelSunken);
    EXPECT_EQ(style.elementTexture->bevelStyle, bbhost::BevelSunken);
    EXPECT_TRUE(style.parentRelative);
}

TEST_F(StyleTest, BordersShowOnTheEdgesOnlyWhenDrawn) {
    // Flat and solid, so the inside is one plain green and red can come from the border alone.
    StyleRecord style = Load(
        "toolbar.button: Flat Solid\ntoolbar.button.color: #00ff00\nborderColor: #ff0000\nborderWidth: 1\n",
        "button");
    const int width = 20, height = 10;
    const RECT rect = {0, 0, width, height};
    for (bool borders : {true, false}) {
        SCOPED_TRACE(borders ? "borders on" : "borders off");
        // A fresh bitmap for each pass, so red edges from the first can't show up in the second.
        PixelBitmap bitmap(width, height);
        PaintTexture(bitmap.Dc(), rect, style, borders);
        // With borders off the background must reach the outermost pixels rather than leave them
        // unpainted.
        COLORREF edge = borders ? RGB(255, 0, 0) : RGB(0, 255, 0);
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(bitmap.At(x, 0), edge);
            EXPECT_EQ(bitmap.At(x, height - 1), edge);
        }
        for (int y = 0; y < height; ++y) {
            EXPECT_EQ(bitmap.At(0, y), edge);
            EXPECT_EQ(bitmap.At(width - 1, y), edge);
        }
        EXPECT_EQ(bitmap.At(width / 2, height / 2), RGB(0, 255, 0));
    }
}

// A window that paints itself through PaintWindow, its contents hook
// drawing a blue square over the style's background.
struct PaintedWindow {
    // A window procedure gets no object, so the style comes in through this pointer. It must be
    // set before the window is created and stay valid until the window is destroyed.
    static StyleRecord* style;
    static int paints;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            ++paints;
            PaintWindow(window, 40, 20, *style, true, [](HDC dc) {
                // FillRect leaves out the right and bottom sides, so the square covers x 10 to 19
                // and y 5 to 14.
                RECT square = {10, 5, 20, 15};
                HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
                FillRect(dc, &square, blue);
                DeleteObject(blue);
            });
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
};
StyleRecord* PaintedWindow::style = nullptr;
int PaintedWindow::paints = 0;

TEST_F(StyleTest, PaintWindowComposesBackgroundAndContentsInOneCopy) {
    StyleRecord style = Load("toolbar.button: Flat Solid\ntoolbar.button.color: #00ff00\nborderColor: #ff0000\n",
                             "button");
    PaintedWindow::style = &style;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PaintedWindow::Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PaintedWindowTest";
    ASSERT_TRUE(RegisterClassA(&windowClass));
    // A popup without a frame has a client area of the full 40 by 20 that Proc paints. Topmost
    // keeps ordinary windows from covering the pixels read back below.
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "PaintedWindowTest", nullptr, WS_POPUP | WS_VISIBLE,
                                  100, 100, 40, 20, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    ASSERT_TRUE(PumpUntil([] { return PaintedWindow::paints > 0; })) << "the window was painted";

    PixelBitmap copy(40, 20);
    HDC windowDc = GetDC(window);
    BitBlt(copy.Dc(), 0, 0, 40, 20, windowDc, 0, 0, SRCCOPY);
    ReleaseDC(window, windowDc);
    // The style gives no borderWidth, so the border has its default width of 1 and the corner
    // pixels themselves must be red.
    EXPECT_EQ(copy.At(0, 0), RGB(255, 0, 0)) << "border";
    EXPECT_EQ(copy.At(5, 10), RGB(0, 255, 0)) << "background";
    EXPECT_EQ(copy.At(15, 10), RGB(0, 0, 255)) << "contents";
    EXPECT_EQ(copy.At(39, 19), RGB(255, 0, 0)) << "border";
    // The window goes first: UnregisterClassA fails while a window of the class exists. This also
    // ends the use of style, a local of this test.
    DestroyWindow(window);
    UnregisterClassA("PaintedWindowTest", windowClass.hInstance);
}

}  // namespace
