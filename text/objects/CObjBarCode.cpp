/*
 * Implements the barcode object: a text-bearing object whose text is encoded as a Data Matrix or
 * QR symbol made of dots, with an optional readable copy of the text drawn beside it. Rebuild
 * picks the text, encodes it through EncodeInto, orders and rotates the dots and places them at an
 * anchor; AddTextPath then replaces the non-hidden stroke groups with the laid-out text. Every
 * step reads the code_ settings, which Write saves under numbered keys and SetProperty maps back
 * onto the same fields. Rotating, resizing and serial advances change the dots or the text
 * position first and then lay the text out again.
 */
#include "text/objects/CObjBarCode.h"

#include <cmath>
#include <memory>

#include "document/mrk/MrkKeys.h"
#include "document/mrk/MrkLineWriter.h"
#include "document/path/PathListHelpers.h"
#include "document/path/PointOrdering.h"
#include "platform/Prompt.h"
#include "text/codes/CDataMatrixMaker.h"
#include "text/codes/CQrEncoder.h"
#include "values/ShellValues.h"

namespace {

// Each key joins a number and a name with a semicolon, and SetProperty switches on the same
// numbers, so a key's number must match its case there.
constexpr char kKeyTextX[] = "98;TextX";
constexpr char kKeyTextY[] = "99;TextY";
constexpr char kKeyOptimize[] = "134;Optimize";
constexpr char kKeyInput[] = "135;Input";
constexpr char kKeyQrVersion[] = "136;QrVer";
constexpr char kKeyLevel[] = "137;Level";
constexpr char kKeyMask[] = "138;Mask";
constexpr char kKeyOutText[] = "139;OutText";
constexpr char kKeyCodeType[] = "140;CodeType";
constexpr char kKeyDirection[] = "141;Dir";
// Both Data Matrix keys carry the same name after the semicolon; only their numbers, 142 and 143,
// tell them apart.
constexpr char kKeyScheme[] = "142;Matrix";
constexpr char kKeySize[] = "143;Matrix";
constexpr char kKeyModuleSize[] = "90;Size";
constexpr char kKeyAngle[] = "91;Angle";
constexpr char kKeyFixedLength[] = "151;Barcode";
constexpr char kKeyFixedText[] = "239;\xcc\xf5\xc2\xeb";  // 条码

CDoublePoint CentreOf(const CDoubleRect& r) { return CDoublePoint((r.left + r.right) / 2, (r.top + r.bottom) / 2, 0); }

// x' = cx + cos(x - cx) - sin(y - cy), y' = cy + sin(x - cx) + cos(y - cy).
void RotateAbout(CPointList& dots, const CDoublePoint& c, double radians) {
  // Sine and cosine are taken once for the whole list. In this y-up frame a dot at (1,0) turned
  // about (0,0) by pi/2 lands at (0,1).
  const double cs = std::cos(radians);
  const double sn = std::sin(radians);
  for (int i = 0; i < dots.GetSize(); ++i) {
    const double dx = dots[i].x - c.x;
    const double dy = dots[i].y - c.y;
    dots[i].x = c.x + cs * dx - sn * dy;
    dots[i].y = c.y + sn * dx + cs * dy;
  }
}

}  // namespace

CObjBarCode::CObjBarCode() { SetDefaults(); }

CObjBarCode::CObjBarCode(const CDoublePoint& point, const std::string& prefix, const std::string& serial,
                         const std::string& suffix)
    : CObjTextAutoUpdate(point, prefix, serial, suffix) {
  SetDefaults();
}

// Every constructor ends here, so a new code starts with a 0.8 aspect ratio and a character height
// of 3 for its readable text.
void CObjBarCode::SetDefaults() {
  Settings().aspectRatio = 0.8;
  Settings().charHeight = 3.0f;
}

void CObjBarCode::CopyFrom(const CObjBarCode& other) {
  CObjTextAutoUpdate::CopyFrom(other);
  code_ = other.code_;
}

// Both dot sizes follow as twice the module size: a module of 0.25 gives dots of 0.5 in x and y.
void CObjBarCode::SetModuleSize(float size) {
  Changed();
  code_.moduleSize = size;
  code_.dotSizeX = 2 * size;
  code_.dotSizeY = 2 * size;
}

// The text is stored both as the fixed text and as the shown text. When textSource is outside 1 to
// 3 and input mode is off, Rebuild composes the shown text afresh.
void CObjBarCode::SetCodeText(const CDoublePoint& anchor, const std::string& text, int alignToAnchor,
                              int textSource) {
  code_.fixedText = text;
  Settings().text = text;
  Rebuild(anchor, alignToAnchor, 0, textSource);
  RecalcPath();
}

bool CObjBarCode::EncodeInto(CPointList& dots) const {
  const std::string& text = GetText();
  const CDoublePoint topLeft = Settings().position;
  if (code_.codeType == BARCODE_DATAMATRIX) {
    CDataMatrixMaker dm;
    if (!dm.Encode(text, code_.dmScheme, code_.dmSize)) return false;
    dm.EmitDots(topLeft, &dots, code_.moduleSize);
    return true;
  }
  if (code_.codeType == BARCODE_QR) {
    // Too big for the stack of a worker thread.
    auto qr = std::make_unique<CQrEncoder>();
    // The stored mask is passed less one, so a stored 0 reaches the encoder as -1.
    if (!qr->Encode(code_.qrLevel, code_.qrVersion, 1, code_.qrMask - 1, text.data(), static_cast<int>(text.size())))
      return false;
    qr->EmitDots(topLeft, &dots, code_.moduleSize);
    return true;
  }
  return false;
}

// A dotOrder of 1 orders the dots by columns, 2 by rows, and 3 as a nearest-next path from the
// first dot; any other value keeps the encoder's order. Case 3 reads dots[0], and Rebuild calls
// this only after a non-empty encode.
void CObjBarCode::OrderDots(CPointList& dots) const {
  switch (code_.dotOrder) {
    case 1:
      OrderPointsByColumns(dots, code_.moduleSize);
      break;
    case 2:
      OrderPointsByRows(dots, code_.moduleSize);
      break;
    case 3: {
      CDoublePoint start = dots[0];
      SortPointsNearestFirst(start, dots);
      break;
    }
    default:
      break;
  }
}

// Clears the path's point lists and groups, picks the text, encodes it and places the dots. A
// textSource of 1 to 3 keeps the text already set. Otherwise, input mode uses the fixed text,
// composing it only when it is empty, and without input mode the text is composed every time. A
// failed or empty encode still places an empty list and leaves encodeError_ set; the result tells
// whether dots were made.
bool CObjBarCode::Rebuild(const CDoublePoint& anchor, int alignToAnchor, int placeText, int textSource) {
  Changed();
  CPathData& path = GetPathData();
  path.points.RemoveAll();
  path.second.RemoveAll();
  path.RemoveAllGroups();
  if (textSource < 1 || textSource > 3) {
    if (code_.inputMode) {
      if (code_.fixedText.empty()) code_.fixedText = ComposeText();
      Settings().text = code_.fixedText;
    } else {
      Settings().text = ComposeText();
    }
  }
  CPointList dots;
  const bool encoded = EncodeInto(dots) && dots.GetSize() > 0;
  encodeError_ = encoded ? std::string() : std::string(kBarCodeEncodeError);
  if (encoded) {
    OrderDots(dots);
    // The dots turn about the centre of their own bounding box, so the symbol is rotated in place
    // before PlaceDots puts it at the anchor.
    if (code_.angle != 0) RotateAbout(dots, CentreOf(GetPointArrayBoundRect(dots)), code_.angle * DEG_TO_RAD);
  }
  PlaceDots(dots, anchor, alignToAnchor != 0, true);
  // AddTextPath clears this flag again on the copy it uses to lay out the readable text.
  Settings().flags |= TEXT_CODE_SYMBOL;
  if (placeText) UpdateTextPosition();
  return encoded;
}

// Direction 0 puts the text at the left edge, one character height below the bottom, unrotated;
// any other direction puts it one height right of the right edge, turned 90. With left 10, right
// 20, bottom 5 and height 3, direction 0 gives (10, 2) and the other gives (23, 5).
void CObjBarCode::UpdateTextPosition() {
  Changed();
  const CDoubleRect b = GetPathData().GetBoundRect();
  const double h = Settings().charHeight;
  if (code_.textDirection == 0) {
    code_.textPosition = CDoublePoint(b.left, b.bottom - h, 0);
    Settings().rotation = 0;
  } else {
    code_.textPosition = CDoublePoint(b.right + h, b.bottom, 0);
    Settings().rotation = 90;
  }
}

// Deletes from the end so the remaining indices stay valid, keeping only hidden groups. The
// readable text is laid out on a temporary copy of this object, whose groups are moved here and
// then detached there so they do not sit in two arrays.
void CObjBarCode::AddTextPath() {
  CStrokeGroupArray& groups = GetPathData().GetGroupArray();
  for (int i = groups.GetSize() - 1; i >= 0; --i) {
    if (groups.GetAt(i)->kind != GROUP_KIND_HIDDEN) groups.DeleteAt(i);
  }
  if (!code_.showText) return;
  CObjTextAutoUpdate text;
  text.CopyFrom(*this);
  text.Settings().flags &= static_cast<std::uint8_t>(~TEXT_CODE_SYMBOL);
  text.Settings().position = code_.textPosition;
  text.SetText(GetText(), code_.textPosition, false);
  text.GetPathData().SetOwner(GetPathData().GetOwner());
  text.RecalcPath();
  CStrokeGroupArray& from = text.GetPathData().GetGroupArray();
  for (int i = 0; i < from.GetSize(); ++i) groups.Add(from.GetAt(i));
  from.DetachAll();
}

// Draws each dot of the second point list as a square one module wide, centred on the dot and
// filled with colour 0. Screen y runs opposite to the document's y, so top comes from y plus half
// a module. Nothing is drawn when the path has no kind-2 bounds.
void CObjBarCode::Draw(platform::DeviceContext& dc, int originX, int originY, double zoom,
                       const CDoublePoint& offset) const {
  CDoubleRect kind2;
  if (!GetPathData().GetKind2BoundRect(kind2)) return;
  const double s = code_.moduleSize;
  const CPointList& dots = GetPathData().second;
  for (int i = 0; i < dots.GetSize(); ++i) {
    const double x = dots[i].x + offset.x;
    const double y = dots[i].y + offset.y;
    const int left = originX + static_cast<int>(zoom * (x - s / 2) * PixelsPerMmX);
    const int right = originX + static_cast<int>(zoom * (x + s / 2) * PixelsPerMmX);
    const int top = originY - static_cast<int>(zoom * (y + s / 2) * PixelsPerMmY);
    const int bottom = originY - static_cast<int>(zoom * (y - s / 2) * PixelsPerMmY);
    dc.FillSolidRect(left, top, right - left, bottom - top, 0);
  }
}

// Each part setter stores its part and rebuilds with the newly composed text and textSource 0, so
// in both input modes the composed text is the one encoded.
void CObjBarCode::ApplyPart(const CDoublePoint& anchor) { SetCodeText(anchor, ComposeText(), 0, 0); }

void CObjBarCode::SetPrefix(const CDoublePoint& anchor, const std::string& text) {
  ser_.prefix = text;
  ApplyPart(anchor);
}

void CObjBarCode::SetSerial(const CDoublePoint& anchor, const std::string& text) {
  ser_.serial = text;
  ApplyPart(anchor);
}

void CObjBarCode::SetSuffix(const CDoublePoint& anchor, const std::string& text) {
  ser_.suffix = text;
  ApplyPart(anchor);
}

// Returns 1 only when counting is on, a serial exists and the next serial differs from it;
// RenewTail runs before the new serial is applied.
int CObjBarCode::AdvanceAfterMark(const CDoublePoint& anchor) {
  if (!CountMark() || ser_.serial.empty()) return 0;
  const std::string next = NextSerial(false);
  if (next == ser_.serial) return 0;
  RenewTail();
  SetSerial(anchor, next);
  AddTextPath();
  return 1;
}

// The text position moves by the shift of the rectangle's centre: a centre moving from x 15 to x
// 25 moves the text 10 to the right.
void CObjBarCode::Resize(const CDoubleRect& oldRect, const CDoubleRect& newRect, int handle) {
  Changed();
  code_.textPosition.x += (newRect.left + newRect.right) / 2 - (oldRect.left + oldRect.right) / 2;
  code_.textPosition.y += (newRect.top + newRect.bottom) / 2 - (oldRect.top + oldRect.bottom) / 2;
  CDoubleRect o = oldRect;
  CDoubleRect n = newRect;
  ResizeToRect(o, n, handle);
}

// Turns the dots about their bounding-box centre, then offsets the object by the drift of that
// centre and pulls the dots back by the same amount. The stored angle grows in degrees. A path
// with no kind-2 bounds is left as it is.
void CObjBarCode::Rotate(double radians) {
  CDoubleRect before;
  if (!GetPathData().GetKind2BoundRect(before)) return;
  Changed();
  const CDoublePoint c = CentreOf(before);
  RotateAbout(GetPathData().second, c, radians);
  const CDoublePoint after = CentreOf(GetPointArrayBoundRect(GetPathData().second));
  // The dots are already where they belong: only the rest follows the centre.
  const double dx = after.x - c.x;
  const double dy = after.y - c.y;
  Offset(dx, dy);
  CPointList& dots = GetPathData().second;
  for (int i = 0; i < dots.GetSize(); ++i) {
    dots[i].x -= dx;
    dots[i].y -= dy;
  }
  RecalcPath();
  AddTextPath();
  code_.angle = static_cast<float>(code_.angle + radians * RAD_TO_DEG);
}

// Writes the code settings before the base class's fields and the fixed text after them, with the
// text position to 3 decimals and the module size and angle to 6.
void CObjBarCode::Write(MrkLineWriter& out) const {
  out.WriteClassBegin("CObjBarCode");
  out.WriteDouble(kKeyTextX, code_.textPosition.x, 3);
  out.WriteDouble(kKeyTextY, code_.textPosition.y, 3);
  out.WriteInt(kKeyOptimize, code_.dotOrder);
  out.WriteInt(kKeyInput, code_.inputMode);
  out.WriteInt(kKeyQrVersion, code_.qrVersion);
  out.WriteInt(kKeyLevel, code_.qrLevel);
  out.WriteInt(kKeyMask, code_.qrMask);
  out.WriteInt(kKeyOutText, code_.showText);
  out.WriteInt(kKeyCodeType, code_.codeType);
  out.WriteInt(kKeyDirection, code_.textDirection);
  out.WriteInt(kKeyScheme, code_.dmScheme);
  out.WriteInt(kKeySize, code_.dmSize);
  out.WriteDouble(kKeyModuleSize, code_.moduleSize, 6);
  out.WriteDouble(kKeyAngle, code_.angle, 6);
  CObjTextAutoUpdate::Write(out);
  out.WriteCountedText(kKeyFixedLength, kKeyFixedText, code_.fixedText);
  out.WriteClassEnd();
}

// Non-finite floats are dropped for the module size and angle, and non-finite doubles for the text
// position; integer keys are taken as they are. Key 151 is accepted and ignored, since the fixed
// text arrives through SetStringProperty.
void CObjBarCode::SetProperty(int key, const MrkValue& v) {
  const bool f = std::isfinite(v.f);
  switch (key) {
    // Goes through SetModuleSize so both dot sizes follow the module size.
    case 90: if (f) SetModuleSize(v.f); break;
    case 91: if (f) code_.angle = v.f; break;
    // A double: a file's float, an undo snapshot's number as it was.
    case 98: if (std::isfinite(v.d)) code_.textPosition.x = v.d; break;
    case 99: if (std::isfinite(v.d)) code_.textPosition.y = v.d; break;
    case 134: code_.dotOrder = v.i; break;
    case 135: code_.inputMode = v.i; break;
    case 136: code_.qrVersion = v.i; break;
    case 137: code_.qrLevel = v.i; break;
    case 138: code_.qrMask = v.i; break;
    case 139: code_.showText = v.i; break;
    case 140: code_.codeType = v.i; break;
    case 141: code_.textDirection = v.i; break;
    case 142: code_.dmScheme = v.i; break;
    case 143: code_.dmSize = v.i; break;
    case 151: break;
    default: CObjTextAutoUpdate::SetProperty(key, v); break;
  }
}

// Only the fixed text is stored here; the shown text is chosen again at the next Rebuild.
void CObjBarCode::SetStringProperty(int key, const std::string& value) {
  if (key == kFixedTextKey) {
    code_.fixedText = value;
  } else {
    CObjTextAutoUpdate::SetStringProperty(key, value);
  }
}
