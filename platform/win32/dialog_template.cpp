// A dialog template in the layout the dialog manager reads from memory: the
// header, then each control DWORD-aligned, classes by their atoms, text in
// UTF-16, an icon control's picture by its resource number.
#include "platform/dialog_controls.h"
#include "platform/win32/win32_internal.h"

namespace {

// In a class or title field, this word says that a number follows instead of text.
constexpr uint16_t kOrdinal = 0xFFFF;
constexpr uint16_t kButtonAtom = 0x0080;
constexpr uint16_t kStaticAtom = 0x0082;
constexpr uint16_t kComboBoxAtom = 0x0085;

struct Writer {
    std::vector<uint16_t> out;

    void Word(uint16_t v) { out.push_back(v); }
    // The low word goes first, so the pair reads back as one little-endian DWORD.
    void Dword(uint32_t v) {
        Word(static_cast<uint16_t>(v & 0xFFFF));
        Word(static_cast<uint16_t>(v >> 16));
    }
    // The vector counts 16-bit words, so an odd size is two bytes short of a DWORD boundary,
    // measured from the template's start.
    void Align() {
        if (out.size() % 2) Word(0);
    }
    // UTF-8 in, UTF-16 out, ended by a zero; a broken sequence gives U+FFFD.
    void Text(LPCSTR text) {
        // Unsigned, since bytes from 0x80 up could be negative as plain char and fail the range
        // tests below.
        const auto* s = reinterpret_cast<const unsigned char*>(text ? text : "");
        while (*s) {
            uint32_t c = *s++;
            int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            if (c >= 0x80 && more == 0) c = 0xFFFD;
            // Strips the lead byte's length bits: one following byte leaves 0x1F, two 0x0F, three
            // 0x07.
            if (more) c &= 0x3Fu >> more;
            for (; more > 0; --more, ++s) {
                // The bad byte is not consumed, so the outer loop reads it afresh. The ending zero
                // fails this test too, which keeps a cut-off sequence from running past the end.
                if ((*s & 0xC0) != 0x80) {
                    c = 0xFFFD;
                    break;
                }
                c = (c << 6) | (*s & 0x3F);
            }
            // Beyond 16 bits a surrogate pair is needed: U+1F600 leaves 0xF600, written as 0xD83D,
            // 0xDE00.
            if (c > 0xFFFF) {
                c -= 0x10000;
                Word(static_cast<uint16_t>(0xD800 + (c >> 10)));
                Word(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                Word(static_cast<uint16_t>(c));
            }
        }
        Word(0);
    }
    void Box(int16_t x, int16_t y, int16_t cx, int16_t cy) {
        for (int16_t v : {x, y, cx, cy}) Word(static_cast<uint16_t>(v));
    }
};

// Zero means no atom is known, and WriteControl then names the class by its text.
uint16_t ClassAtom(ControlKind kind) {
    switch (kind) {
    case CONTROL_TEXT:
    case CONTROL_TEXT_NOWRAP:
    case CONTROL_ICON:
    case CONTROL_BLACK_RECT: return kStaticAtom;
    case CONTROL_PUSH_BUTTON:
    case CONTROL_DEFAULT_BUTTON:
    case CONTROL_CHECK_BOX: return kButtonAtom;
    case CONTROL_DROPDOWN_LIST: return kComboBoxAtom;
    default: return 0;
    }
}

void WriteControl(Writer* w, const DialogControl& c) {
    ControlKind kind = KindOfControl(c);
    // Texts vary in length, so the padding is worked out before each control, the first one
    // included.
    w->Align();
    w->Dword(c.style);
    w->Dword(0);
    w->Box(c.x, c.y, c.cx, c.cy);
    w->Word(static_cast<uint16_t>(c.id));
    if (uint16_t atom = ClassAtom(kind)) {
        w->Word(kOrdinal);
        w->Word(atom);
    } else {
        w->Text(c.className);
    }
    if (kind == CONTROL_ICON) {
        w->Word(kOrdinal);
        w->Word(static_cast<uint16_t>(IconIdOfControl(c)));
    } else {
        w->Text(c.text);
    }
    w->Word(0);  // no creation data
}

}  // namespace

std::vector<uint16_t> BuildDialogTemplate(const DialogTemplate& t) {
    Writer w;
    // The flag and the font fields must agree: the dialog manager reads a point size and a font
    // name only when DS_SETFONT is set, and would otherwise take them for the first control.
    DWORD style = t.fontName ? t.style | DS_SETFONT : t.style & ~DS_SETFONT;
    w.Dword(style);
    w.Dword(0);
    w.Word(static_cast<uint16_t>(t.controlCount));
    w.Box(t.x, t.y, t.cx, t.cy);
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.Text(t.caption);
    if (style & DS_SETFONT) {
        w.Word(static_cast<uint16_t>(t.fontPointSize));
        w.Text(t.fontName);
    }
    for (size_t i = 0; i < t.controlCount; ++i) WriteControl(&w, t.controls[i]);
    return w.out;
}
