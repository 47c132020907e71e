// Draws the pictures used by the DOMOWY TELMIRA configuration tool.
//
//   telmira-draw-pictures OUTDIR
//
// Writes cable.jpg, mounting.jpg, the button icons (buttons/SIZE/icon_*.png,
// one folder per size) and the application icon at the hicolor sizes
// (hicolor/<N>x<N>/apps/telmira.png) into OUTDIR. Everything is painted with
// QPainter, so the pictures can be regenerated (and tweaked) from this file
// alone.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Shared palette
// ---------------------------------------------------------------------------

const QColor kInk("#263445");          // outlines and text
const QColor kPaper("#f6f8fb");        // diagram background
const QColor kBlue("#2f6fcf");
const QColor kLightBlue("#dfe9f7");
const QColor kGreen("#2e9e4f");
const QColor kOrange("#e8912d");
const QColor kRed("#d63b3b");
const QColor kYellow("#f2b134");
const QColor kMetal("#c9ced6");
const QColor kSlate("#4a5a6e");

// Wire colours, the same on both diagrams.
const QColor kWireTxd("#d62828");      // PC TxD -> device RX
const QColor kWireRxd("#1d63c9");      // device TX -> PC RxD
const QColor kWireGnd("#2b2b2b");      // ground
const QColor kWireRts("#1f9d3a");      // PC RTS -> device PROG

// Font family used by every font() call. main may replace it with the family of a loaded font file
// before any picture is drawn.
QString g_family = QStringLiteral("DejaVu Sans");

// Sizes are set in pixels, so text keeps the same size in the image whatever the screen DPI.
QFont font(int px, bool bold = false)
{
    QFont f(g_family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Round caps and joins keep polyline corners and wire ends smooth.
QPen pen(const QColor &c, qreal w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Saves and restores the painter so the font and pen change does not leak into the shapes drawn
// next. Text is centred in r unless align says otherwise.
void text(QPainter &p, const QRectF &r, const QString &s, int px, bool bold,
          const QColor &c = kInk, int align = Qt::AlignCenter)
{
    p.save();
    p.setFont(font(px, bold));
    p.setPen(c);
    p.drawText(r, align, s);
    p.restore();
}

// A polyline wire with a darker edge so light colours stay visible.
void wire(QPainter &p, const std::vector<QPointF> &pts, const QColor &c, qreal w = 5)
{
    // pts must not be empty, since the path starts at front(). The wire is stroked twice with the
    // same path: first 2 units wider in a darker shade, then in the colour itself, leaving a
    // 1-unit edge on each side. For w = 5 that is a 7-unit edge under a 5-unit core.
    QPainterPath path(pts.front());
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(pen(c.darker(150), w + 2));
    p.drawPath(path);
    p.setPen(pen(c, w));
    p.drawPath(path);
    p.restore();
}

// Small filled arrowhead on a horizontal wire, pointing left or right.
void wireArrow(QPainter &p, QPointF at, bool right, const QColor &c)
{
    // d flips the x offsets. The apex lies 9 units ahead of 'at' and the base 7 units behind, 16
    // units tall. Pointing right at x = 640, the apex is at 649 and the base at 633.
    const qreal d = right ? 1 : -1;
    QPolygonF tri;
    tri << QPointF(at.x() + 9 * d, at.y()) << QPointF(at.x() - 7 * d, at.y() - 8)
        << QPointF(at.x() - 7 * d, at.y() + 8);
    p.save();
    p.setPen(pen(c.darker(150), 1.5));
    p.setBrush(c);
    p.drawPolygon(tri);
    p.restore();
}

// Circle of radius r around c with a 1.5-unit edge. It is used for screw holes, mounting holes and
// junctions.
void dot(QPainter &p, QPointF c, qreal r, const QColor &fill, const QColor &edge = kInk)
{
    p.save();
    p.setPen(pen(edge, 1.5));
    p.setBrush(fill);
    p.drawEllipse(c, r, r);
    p.restore();
}

// Screw terminal seen from above: coloured body with a slotted screw.
void screwTerminal(QPainter &p, const QRectF &r)
{
    // The screw head's radius is 30% of the shorter side. The slot is a diagonal from its lower
    // left to its upper right, reaching 0.7 radius along each axis.
    p.save();
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor("#3d86d6"));
    p.drawRoundedRect(r, 3, 3);
    const QPointF c = r.center();
    const qreal rad = std::min(r.width(), r.height()) * 0.3;
    p.setBrush(kMetal);
    p.drawEllipse(c, rad, rad);
    p.setPen(pen(kInk, 2));
    p.drawLine(QPointF(c.x() - rad * 0.7, c.y() + rad * 0.7),
               QPointF(c.x() + rad * 0.7, c.y() - rad * 0.7));
    p.restore();
}

bool saveJpeg(const QImage &img, const QString &path)
{
    // JPEG has no alpha channel, so the image is converted to RGB32 first. Saves at quality 90 and
    // returns whether the file was written.
    return img.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 90);
}

// ---------------------------------------------------------------------------
// cable.jpg — programming cable between the PC COM port and the PROG socket
// ---------------------------------------------------------------------------

bool drawCable(const QString &path)
{
    // Draws on a fixed 1024 x 768 canvas in this order: titles, DB9 plug, wires, arrows and
    // labels, pin markers, device board and header, then the connection table. Later shapes cover
    // earlier ones.
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    text(p, QRectF(0, 14, 1024, 42), QStringLiteral("Podłączenie do komputera"), 32, true);
    text(p, QRectF(0, 58, 1024, 24),
         QStringLiteral("Kabel programujący: port szeregowy RS-232 (COM) komputera \u2194 złącze PROG urządzenia"),
         16, false, kSlate);

    // --- DB9 female (the cable plug that goes onto the PC's COM port),
    //     seen from the contact side and turned upright so that the wide
    //     row (pins 1..5) faces the device.
    const qreal cx = 200;
    // The wide row (pins 1 to 5) sits at xR with pin 1 at the bottom: pinR(5) = 250 and pinR(1) =
    // 250 + 4 * 56 = 474. The narrow row is shifted half a pitch: pinL(9) = 278 and pinL(6) = 278
    // + 3 * 56 = 446.
    const qreal xL = cx - 30, xR = cx + 30;      // 4-pin and 5-pin columns
    const qreal y0 = 250, pitch = 56;
    auto pinR = [&](int pin) { return QPointF(xR, y0 + (5 - pin) * pitch); };   // pins 1..5
    auto pinL = [&](int pin) { return QPointF(xL, y0 + pitch / 2 + (9 - pin) * pitch); }; // 6..9

    // The flange runs from x 122, width 60 + 96 = 156, and from y 162 to 562, height 4 * 56 + 176
    // = 400.
    const QRectF flange(xL - 48, y0 - 88, (xR - xL) + 96, 4 * pitch + 176);
    // The wide side of the shell spans pins 1 to 5 plus 42 above and below. The narrow side spans
    // only pins 6 to 9, so dShape joins the two into the D's trapezoid.
    const qreal shellTop = y0 - 42, shellBot = y0 + 4 * pitch + 42;
    const qreal shellTopL = y0 + pitch / 2 - 42, shellBotL = y0 + 3.5 * pitch + 42;

    text(p, QRectF(flange.left() - 80, 96, flange.width() + 160, 24),
         QStringLiteral("KOMPUTER \u2013 port COM"), 19, true);
    text(p, QRectF(flange.left() - 100, 120, flange.width() + 200, 20),
         QStringLiteral("wtyk DB9 żeński kabla, widok od strony styków"), 13, false, kSlate);

    // Metal flange with the two screw-lock holes.
    {
        QLinearGradient g(flange.topLeft(), flange.topRight());
        g.setColorAt(0, QColor("#b9c0ca"));
        g.setColorAt(0.5, QColor("#e3e7ec"));
        g.setColorAt(1, QColor("#aab2bd"));
        p.setPen(pen(kInk, 2));
        p.setBrush(g);
        p.drawRoundedRect(flange, 10, 10);
        for (qreal y : {flange.top() + 24, flange.bottom() - 24}) {
            dot(p, QPointF(cx, y), 10, QColor("#7d8794"));
            dot(p, QPointF(cx, y), 5, QColor("#3b4350"));
        }
    }
    // D-shaped shell and insulator.
    auto dShape = [&](qreal inset) {
        QPainterPath d;
        // inset shrinks the outline on all sides, so dShape(7) draws the darker insulator inside
        // the shell drawn by dShape(0).
        d.moveTo(xR + 36 - inset, shellTop + inset);
        d.lineTo(xR + 36 - inset, shellBot - inset);
        d.lineTo(xL - 36 + inset, shellBotL - inset);
        d.lineTo(xL - 36 + inset, shellTopL + inset);
        d.closeSubpath();
        return d;
    };
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor("#8c96a3"));
    p.drawPath(dShape(0));
    p.setPen(QPen(QColor("#1d2733"), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor("#3c4a5c"));
    p.drawPath(dShape(7));

    struct Link {
        int pcPin;
        QString pcName;
        int devPin;
        QString devName;
        QColor colour;
        int dir;             // +1 towards the device, -1 towards the PC, 0 none
        QString function;
    };
    // Only these four pins are wired. dir decides the arrow drawn on each wire, and the table
    // lists the rows in this order.
    const std::vector<Link> links = {
        {3, "TxD", 2, "RX", kWireTxd, +1, QStringLiteral("dane: komputer \u2192 urządzenie")},
        {2, "RxD", 1, "TX", kWireRxd, -1, QStringLiteral("dane: urządzenie \u2192 komputer")},
        {5, "GND", 3, "GND", kWireGnd, 0, QStringLiteral("masa sygnałowa")},
        {7, "RTS", 4, "PROG", kWireRts, +1, QStringLiteral("włączenie trybu programowania")},
    };
    // Returns a pointer into links, or nullptr for an unwired PC pin, which drawPin then fills
    // white with dark numbering.
    auto linkFor = [&](int pcPin) -> const Link * {
        for (const auto &l : links)
            if (l.pcPin == pcPin)
                return &l;
        return nullptr;
    };

    // --- device side: PROG header on the left edge of the board
    const QRectF board(690, flange.top(), 300, flange.height());
    const qreal hx = board.left() + 28;
    // Device pin 4 sits at y0 = 250 and pin 1 at 250 + 3 * 56 = 418.
    auto devPinPos = [&](int pin) { return QPointF(hx, y0 + (4 - pin) * pitch); }; // 4 on top

    // Wires (drawn before the pins so that the pin markers sit on top).
    const qreal topRoute = flange.top() - 20;
    const qreal exitR = flange.right() + 4;
    for (const auto &l : links) {
        // Each wire ends 8 units left of the pin centre, under the 16-unit pin square drawn later.
        const QPointF dev = devPinPos(l.devPin) - QPointF(8, 0);
        // Pin 7 is in the narrow row, so its wire leaves to the left, runs over the top at
        // topRoute, and drops to the device pin at x = 600.
        if (l.pcPin == 7) {
            // pin 7 is in the narrow row: leave to the left and go over the top
            const QPointF s = pinL(7);
            wire(p, {s, QPointF(flange.left() - 22, s.y()), QPointF(flange.left() - 22, topRoute),
                     QPointF(600, topRoute), QPointF(600, dev.y()), dev}, l.colour);
        } else {
            const QPointF s = pinR(l.pcPin);
            // Wide-row wires are straight when both ends share a height; otherwise they jog at x =
            // 520. PC pin 3 (y 362) to device pin 2 (y 362) is straight, but PC pin 5 (y 250) to
            // device pin 3 (y 306) jogs.
            if (std::abs(s.y() - dev.y()) < 0.5)
                wire(p, {s, dev}, l.colour);
            else
                wire(p, {s, QPointF(520, s.y()), QPointF(520, dev.y()), dev}, l.colour);
        }
    }
    // Direction arrows and signal names along the wires.
    for (const auto &l : links) {
        const QPointF dev = devPinPos(l.devPin);
        // Arrows sit at x = 640 on the last horizontal run before the header, pointing right for
        // dir +1 and left for dir -1.
        if (l.dir != 0)
            wireArrow(p, QPointF(640, dev.y()), l.dir > 0, l.colour);
        const bool over = (l.pcPin == 7);
        // Labels sit just above each wire as it leaves the flange. Pin 7's label goes 34 units
        // below topRoute, since its wire does not cross that area.
        const qreal y = over ? topRoute + 34 : pinR(l.pcPin).y();
        const qreal x = exitR + 14;
        text(p, QRectF(x, y - 28, 150, 22),
             QStringLiteral("styk %1  %2").arg(l.pcPin).arg(l.pcName), 16, true, l.colour.darker(115),
             Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Pins: white sockets with numbers; used ones filled with the wire colour.
    auto drawPin = [&](int pin, QPointF c) {
        const Link *l = linkFor(pin);
        p.setPen(pen(QColor("#101820"), 2));
        p.setBrush(l ? l->colour : QColor("#f4f6f8"));
        p.drawEllipse(c, 15, 15);
        text(p, QRectF(c.x() - 15, c.y() - 15, 30, 30), QString::number(pin), 17, true,
             l ? QColor(Qt::white) : kInk);
    };
    for (int pin = 1; pin <= 5; ++pin)
        drawPin(pin, pinR(pin));
    for (int pin = 6; pin <= 9; ++pin)
        drawPin(pin, pinL(pin));

    // Device board with the 4-pin programming header.
    p.setPen(pen(QColor("#2f6b3a"), 3));
    p.setBrush(QColor("#e4f2e4"));
    p.drawRoundedRect(board, 14, 14);
    text(p, QRectF(board.left(), board.top() - 66, board.width(), 24),
         QStringLiteral("URZĄDZENIE"), 19, true);
    text(p, QRectF(board.left(), board.top() - 42, board.width(), 20),
         QStringLiteral("złącze programujące PROG (4 styki)"), 13, false, kSlate);

    // The header spans device pins 4 (y 250) to 1 (y 418) with 30 units of margin at each end,
    // height 3 * 56 + 60 = 228.
    const QRectF header(hx - 17, devPinPos(4).y() - 30, 34, 3 * pitch + 60);
    p.setPen(pen(QColor("#111111"), 2));
    p.setBrush(QColor("#2a2a2a"));
    p.drawRoundedRect(header, 4, 4);
    text(p, QRectF(header.left() - 10, header.top() - 30, 80, 24), QStringLiteral("PROG"), 17, true);
    // For each wired device pin: a gold square on the header, a coloured dot just right of it, and
    // the pin number with its name.
    for (const auto &l : links) {
        const QPointF c = devPinPos(l.devPin);
        p.setPen(pen(QColor("#6b5a1e"), 1.5));
        p.setBrush(QColor("#e0b84a"));
        p.drawRect(QRectF(c.x() - 8, c.y() - 8, 16, 16));
        p.setPen(pen(l.colour.darker(130), 3));
        p.setBrush(l.colour);
        p.drawEllipse(QRectF(header.right() + 12, c.y() - 8, 16, 16));
        text(p, QRectF(header.right() + 36, c.y() - 16, 200, 32),
             QStringLiteral("%1  %2").arg(l.devPin).arg(l.devName), 22, true, kInk,
             Qt::AlignLeft | Qt::AlignVCenter);
    }
    text(p, QRectF(board.left(), board.bottom() - 100, board.width(), 34),
         QStringLiteral("DOMOWY TELMIRA"), 25, true, QColor("#2f6b3a"));
    text(p, QRectF(board.left() + 10, board.bottom() - 62, board.width() - 20, 50),
         QStringLiteral("Stan aktywny linii RTS (ustawia go\nprogram) włącza tryb programowania."),
         14, false, kSlate);

    // --- connection table
    const std::vector<qreal> colW = {110, 170, 310, 180};
    const qreal tableW = colW[0] + colW[1] + colW[2] + colW[3];
    const qreal tx0 = (1024 - tableW) / 2, ty0 = 578, rowH = 30;
    const QStringList heads = {QStringLiteral("Przewód"), QStringLiteral("Komputer (DB9)"),
                               QStringLiteral("Funkcja"), QStringLiteral("Urządzenie (PROG)")};
    p.setPen(pen(kInk, 1.5));
    p.setBrush(QColor("#dce6f3"));
    p.drawRect(QRectF(tx0, ty0, tableW, rowH));
    p.setBrush(Qt::white);
    // One white body rect holds all rows, 4 * 30 = 120 units tall under the 30-unit heading.
    p.drawRect(QRectF(tx0, ty0 + rowH, tableW, rowH * links.size()));
    {
        qreal x = tx0;
        // A vertical separator is drawn at the left of every column but the first, running through
        // the heading and all rows.
        for (int c = 0; c < 4; ++c) {
            text(p, QRectF(x, ty0, colW[c], rowH), heads[c], 15, true);
            if (c > 0) {
                p.setPen(pen(kInk, 1));
                p.drawLine(QPointF(x, ty0), QPointF(x, ty0 + rowH * (links.size() + 1)));
            }
            x += colW[c];
        }
    }
    // Rows below the first get a light separator on top. Each row shows a colour swatch, then the
    // PC pin, function and device pin texts.
    for (size_t r = 0; r < links.size(); ++r) {
        const Link &l = links[r];
        const qreal y = ty0 + rowH * (r + 1);
        if (r > 0) {
            p.setPen(pen(QColor("#9aa7b5"), 1));
            p.drawLine(QPointF(tx0, y), QPointF(tx0 + tableW, y));
        }
        p.setPen(pen(l.colour.darker(150), 1.5));
        p.setBrush(l.colour);
        p.drawRoundedRect(QRectF(tx0 + 22, y + 9, colW[0] - 44, rowH - 18), 4, 4);
        qreal x = tx0 + colW[0];
        text(p, QRectF(x, y, colW[1], rowH), QStringLiteral("styk %1 (%2)").arg(l.pcPin).arg(l.pcName), 15, false);
        x += colW[1];
        text(p, QRectF(x, y, colW[2], rowH), l.function, 15, false);
        x += colW[2];
        text(p, QRectF(x, y, colW[3], rowH), QStringLiteral("styk %1 (%2)").arg(l.devPin).arg(l.devName), 15, false);
    }

    // The note sits 10 units under the table: 578 + 30 * 5 + 10 = 738.
    const qreal noteY = ty0 + rowH * (links.size() + 1) + 10;
    text(p, QRectF(0, noteY, 1024, 22), QStringLiteral("Pozostałe styki nie są podłączone"), 17, true, kRed.darker(110));

    p.end();
    return saveJpeg(img, path);
}

// ---------------------------------------------------------------------------
// mounting.jpg — board layout and example wiring
// ---------------------------------------------------------------------------

// Normally-open contact drawn between two wire ends (horizontal).
void contactSymbol(QPainter &p, QPointF a, QPointF b)
{
    // Two terminal circles, with the blade rising from a to 22 units above b, so the contact is
    // drawn open.
    p.save();
    p.setPen(pen(kInk, 3));
    p.setBrush(Qt::white);
    p.drawEllipse(a, 5, 5);
    p.drawEllipse(b, 5, 5);
    p.drawLine(a + QPointF(4, -3), b + QPointF(-2, -22));
    p.restore();
}

bool drawMounting(const QString &path)
{
    // The drawing order is antenna, board, connector and module, SIM holder, name, PROG cable,
    // input strip, sample sensor, right-hand terminals and loads, supply, and finally the
    // right-hand terminals. Each later item covers earlier ones.
    QImage img(1024, 768, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    text(p, QRectF(0, 14, 1024, 42), QStringLiteral("Schemat montażowy"), 32, true);

    const QRectF board(180, 130, 590, 430);
    const QColor boardEdge("#2f6b3a");

    // Antenna first so the board edge is drawn over the connector base.
    const qreal ax = 600;
    {
        p.setPen(pen(kInk, 3));
        p.drawLine(QPointF(ax, board.top() - 10), QPointF(ax, 80));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF() << QPointF(ax - 18, 80) << QPointF(ax, 104) << QPointF(ax + 18, 80));
        p.drawLine(QPointF(ax - 18, 80), QPointF(ax + 18, 80));
        // radio waves
        p.setPen(pen(kBlue, 2.5));
        // Two wave arcs on each side of the antenna, at radii 27 and 36. Qt angles are in
        // sixteenths of a degree, so the arcs cover -35 to 35 degrees on the right and 145 to 215
        // on the left.
        for (int i = 1; i <= 2; ++i) {
            const qreal r = 18 + i * 9;
            const QRectF rr(ax - r, 84 - r, 2 * r, 2 * r);
            p.drawArc(rr, -35 * 16, 70 * 16);
            p.drawArc(rr, 145 * 16, 70 * 16);
        }
        text(p, QRectF(ax + 52, 84, 200, 22), QStringLiteral("antena GSM"), 16, true, kInk,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(p, QRectF(ax + 52, 104, 220, 20), QStringLiteral("(gniazdo antenowe)"), 13, false, kSlate,
             Qt::AlignLeft | Qt::AlignVCenter);
    }

    // Board.
    p.setPen(pen(boardEdge, 3));
    p.setBrush(QColor("#e4f2e4"));
    p.drawRoundedRect(board, 14, 14);
    // One mounting hole 18 units in from each board corner.
    for (QPointF c : {board.topLeft() + QPointF(18, 18), board.topRight() + QPointF(-18, 18),
                      board.bottomLeft() + QPointF(18, -18), board.bottomRight() + QPointF(-18, -18)}) {
        dot(p, c, 7, Qt::white, boardEdge);
    }

    // Antenna connector (on the top edge) and GSM module.
    {
        p.setPen(pen(QColor("#6b5a1e"), 1.5));
        p.setBrush(QColor("#e0b84a"));
        p.drawRect(QRectF(ax - 14, board.top() - 12, 28, 26));
        dot(p, QPointF(ax, board.top() + 1), 6, QColor("#fff3c4"), QColor("#6b5a1e"));
        const QRectF mod(ax - 80, 158, 140, 64);
        p.setPen(pen(kInk, 1.5));
        p.setBrush(QColor("#37474f"));
        p.drawRoundedRect(mod, 5, 5);
        text(p, mod, QStringLiteral("moduł GSM"), 15, true, Qt::white);
        p.setPen(pen(QColor("#b8860b"), 3));
        // Trace from the antenna connector down to the module's top edge.
        p.drawLine(QPointF(ax, board.top() + 14), QPointF(ax, mod.top()));
    }

    // SIM card holder.
    {
        const QRectF holder(222, 160, 150, 84);
        p.setPen(pen(kInk, 1.5));
        p.setBrush(kMetal);
        p.drawRoundedRect(holder, 4, 4);
        QPainterPath card;
        // The card is inset in the holder, and its path cuts the top-left corner by 16 units.
        const QRectF c = holder.adjusted(14, 12, -30, -12);
        card.moveTo(c.left() + 16, c.top());
        card.lineTo(c.right(), c.top());
        card.lineTo(c.right(), c.bottom());
        card.lineTo(c.left(), c.bottom());
        card.lineTo(c.left(), c.top() + 16);
        card.closeSubpath();
        p.setBrush(QColor("#f3d36b"));
        p.drawPath(card);
        p.setBrush(QColor("#c9a227"));
        p.drawRoundedRect(QRectF(c.left() + 22, c.top() + 16, 30, 26), 3, 3);
        text(p, QRectF(holder.left() - 10, holder.bottom() + 4, holder.width() + 20, 20),
             QStringLiteral("gniazdo karty SIM"), 14, true);
    }

    // Board name.
    text(p, QRectF(290, 318, 340, 40), QStringLiteral("DOMOWY TELMIRA"), 30, true, boardEdge);
    text(p, QRectF(290, 360, 340, 20), QStringLiteral("płytka urządzenia \u2013 widok z góry"), 14, false, kSlate);

    // --- programming connector PROG on the left edge
    {
        // The PROG header pins sit at y 312, 342, 372 and 402.
        const qreal hx = 206, hy0 = 312, hp = 30;
        const QRectF header(hx - 16, hy0 - 22, 32, 3 * hp + 44);
        text(p, QRectF(hx - 30, header.top() - 26, 100, 22), QStringLiteral("PROG"), 17, true,
             kInk, Qt::AlignLeft | Qt::AlignVCenter);
        struct P { int n; QString name; QColor c; };
        // Each device pin takes the colour of the wire that reaches it on the cable picture:
        // device TX gets the PC RxD colour, and RX gets the PC TxD colour.
        const std::vector<P> pins = {{1, "TX", kWireRxd}, {2, "RX", kWireTxd},
                                     {3, "GND", kWireGnd}, {4, "PROG", kWireRts}};
        // cable to the PC
        for (size_t i = 0; i < pins.size(); ++i) {
            const qreal y = hy0 + i * hp;
            // ym fans the four wires into a bundle 7 units apart, centred on the cable axis at 312
            // + 45 = 357. Wire 0 ends at 346.5 and wire 3 at 367.5.
            const qreal ym = hy0 + 1.5 * hp + (i - 1.5) * 7;
            wire(p, {QPointF(hx, y), QPointF(150, y), QPointF(132, ym), QPointF(112, ym)}, pins[i].c, 4);
        }
        // The cable is stroked twice, 22 then 14 units wide, giving an outlined sheath.
        p.setPen(pen(QColor("#5b6573"), 22));
        p.drawLine(QPointF(110, hy0 + 1.5 * hp), QPointF(34, hy0 + 1.5 * hp));
        p.setPen(pen(QColor("#7d8794"), 14));
        p.drawLine(QPointF(110, hy0 + 1.5 * hp), QPointF(34, hy0 + 1.5 * hp));
        text(p, QRectF(0, hy0 + 1.5 * hp + 22, 122, 60),
             QStringLiteral("do komputera\n(kabel RS-232,\nport COM)"), 14, true, kInk);

        p.setPen(pen(QColor("#111111"), 2));
        p.setBrush(QColor("#2a2a2a"));
        p.drawRoundedRect(header, 4, 4);
        for (size_t i = 0; i < pins.size(); ++i) {
            const qreal y = hy0 + i * hp;
            p.setPen(pen(QColor("#6b5a1e"), 1.5));
            p.setBrush(QColor("#e0b84a"));
            p.drawRect(QRectF(hx - 7, y - 7, 14, 14));
            text(p, QRectF(hx + 24, y - 12, 120, 24), QStringLiteral("%1 %2").arg(pins[i].n).arg(pins[i].name),
                 15, true, kInk, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }

    // --- input terminal strip along the bottom edge
    const qreal tw = 44, tpitch = 48, tx0 = 232, tTop = board.bottom() - 48;
    auto termX = [&](int i) { return tx0 + i * tpitch + tw / 2; };
    for (int i = 0; i < 9; ++i) {
        const QRectF r(tx0 + i * tpitch, tTop, tw, 44);
        // The first eight terminals are named wej1 to wej8, and the ninth is COM.
        const QString name = i < 8 ? QStringLiteral("wej%1").arg(i + 1) : QStringLiteral("COM");
        text(p, QRectF(r.left() - 4, r.top() - 24, tw + 8, 22), name, 14, true);
        screwTerminal(p, r);
    }
    text(p, QRectF(tx0, tTop - 48, 9 * tpitch, 20),
         QStringLiteral("wejścia alarmowe (COM = wspólna masa wejść)"), 13, false, kSlate);

    // Example: contact sensor between wej1 and COM.
    {
        // Sample wiring: from wej1 down to y 618, across to the contact at 410 to 470, then on to
        // COM and back up into its terminal.
        const qreal yw = 618;
        const qreal x1 = termX(0), xc = termX(8);
        const QPointF a(410, yw), b(470, yw);
        wire(p, {QPointF(x1, tTop + 30), QPointF(x1, yw), a - QPointF(5, 0)}, QColor("#8a5a2b"), 4);
        wire(p, {b + QPointF(5, 0), QPointF(xc, yw), QPointF(xc, tTop + 30)}, QColor("#8a5a2b"), 4);
        contactSymbol(p, a, b);
        text(p, QRectF(300, yw + 12, 280, 22), QStringLiteral("czujnik stykowy (np. kontaktron)"), 15, true);
        text(p, QRectF(200, yw + 36, 480, 20),
             QStringLiteral("przykład: czujnik między wej1 a COM; pozostałe wejścia tak samo"), 13, false, kSlate);
    }

    // --- power and output terminals on the right edge
    const qreal rx = board.right() - 50;
    struct T { QString name; qreal y; };
    // Vertical centres of the supply and output terminals, used both for the labels and for the
    // wires to the supply and loads.
    const std::vector<T> rterms = {{QStringLiteral("zas +12V"), 238}, {QStringLiteral("GND"), 290},
                                   {QStringLiteral("WY1"), 396}, {QStringLiteral("WY2"), 466}};
    for (const auto &t : rterms) {
        text(p, QRectF(rx - 150, t.y - 12, 142, 24), t.name, 15, true, kInk, Qt::AlignRight | Qt::AlignVCenter);
    }
    text(p, QRectF(rx - 150, 196, 196, 18), QStringLiteral("zasilanie"), 13, false, kSlate,
         Qt::AlignRight | Qt::AlignVCenter);
    text(p, QRectF(rx - 150, 354, 196, 18), QStringLiteral("wyjścia"), 13, false, kSlate,
         Qt::AlignRight | Qt::AlignVCenter);

    // Power supply.
    const QRectF psu(858, 196, 144, 128);
    const QColor plus("#d62828");
    // The wires start at the terminal centres. The terminals are drawn at the end, so they cover
    // the wire ends.
    wire(p, {QPointF(rx + 22, rterms[0].y), QPointF(psu.left(), rterms[0].y)}, plus, 4);
    wire(p, {QPointF(rx + 22, rterms[1].y), QPointF(psu.left(), rterms[1].y)}, kWireGnd, 4);

    // Loads: one end to the output, the other to +12 V from the supply.
    const qreal rail = 968;
    const QColor loadWire("#6d4c9f");
    {
        // WY1 -> relay coil
        const qreal y = rterms[2].y;
        wire(p, {QPointF(rx + 22, y), QPointF(836, y)}, loadWire, 4);
        wire(p, {QPointF(904, y), QPointF(rail, y)}, plus, 4);
        p.setPen(pen(kInk, 2.5));
        p.setBrush(Qt::white);
        // The relay coil is a box with a diagonal, sitting between the output wire (ending at 836)
        // and the rail wire (starting at 904).
        const QRectF coil(836, y - 15, 68, 30);
        p.drawRect(coil);
        p.drawLine(coil.bottomLeft(), coil.topRight());
        text(p, QRectF(800, y + 18, 150, 20), QStringLiteral("przekaźnik"), 14, true);
    }
    {
        // WY2 -> siren
        const qreal y = rterms[3].y;
        wire(p, {QPointF(rx + 22, y), QPointF(840, y)}, loadWire, 4);
        wire(p, {QPointF(900, y), QPointF(rail, y)}, plus, 4);
        p.setPen(pen(kInk, 2.5));
        p.setBrush(kYellow);
        QPolygonF horn;
        // The siren is a square body at 840 to 858 with a flaring horn polygon. Sound arcs are
        // drawn to its right.
        horn << QPointF(858, y - 8) << QPointF(880, y - 20) << QPointF(880, y + 20) << QPointF(858, y + 8);
        p.drawRect(QRectF(840, y - 8, 18, 16));
        p.drawPolygon(horn);
        p.setPen(pen(kOrange.darker(120), 2.5));
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 2; ++i) {
            const qreal r = 12 + i * 7;
            p.drawArc(QRectF(872 - r, y - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
        }
        text(p, QRectF(800, y + 22, 150, 20), QStringLiteral("syrena"), 14, true);
    }
    wire(p, {QPointF(rail, rterms[3].y), QPointF(rail, psu.bottom())}, plus, 4);
    // Junction dot where the WY1 load wire meets the rail.
    dot(p, QPointF(rail, rterms[2].y), 5, plus.darker(120), plus.darker(150));
    text(p, QRectF(rail - 66, 352, 62, 18), QStringLiteral("+12V"), 13, true, plus.darker(120),
         Qt::AlignRight | Qt::AlignVCenter);

    p.setPen(pen(kInk, 2));
    p.setBrush(QColor("#fff7e0"));
    p.drawRoundedRect(psu, 8, 8);
    // The supply label is inset from the left so the + and - marks at the wire ends stay clear.
    text(p, psu.adjusted(26, 8, -4, -40), QStringLiteral("zasilacz\n12 V DC"), 16, true);
    text(p, QRectF(psu.left() + 6, rterms[0].y - 11, 20, 22), QStringLiteral("+"), 18, true, plus);
    text(p, QRectF(psu.left() + 6, rterms[1].y - 11, 20, 22), QStringLiteral("\u2212"), 18, true, kInk);

    // The terminals come last so they sit over the wire ends drawn earlier.
    for (const auto &t : rterms)
        screwTerminal(p, QRectF(rx, t.y - 22, 44, 44));

    p.end();
    return saveJpeg(img, path);
}

// ---------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------

QImage blank(int size)
{
    // A transparent, premultiplied canvas, so antialiased edges blend correctly before scaling
    // down.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Icons are drawn on a 48-unit grid. The buttons show them at 40 x 40; each
// is drawn for that size at the scale factors a desktop uses (1, 1.25, 1.5,
// 1.75, 2, 3), so that none has to be blown up or shrunk by a fraction.
// Each size is painted at 4x and scaled down, which keeps edges crisp and
// strokes even.
constexpr int kIconScale = 4;
// 40 times each scale factor: 1, 1.25, 1.5, 1.75, 2 and 3.
constexpr int kIconSizes[] = {40, 50, 60, 70, 80, 120};

// For each size, paints on a canvas 4 times larger with the 48-unit grid scaled to fill it. At 40
// px the canvas is 160 px and the factor is 160 / 48, about 3.33. The painter is scoped so it ends
// before the image is scaled. The result is written as buttons/SIZE/NAME.png. ok collects failures
// with &=, so one failed size does not stop the others.
bool icon(const QDir &out, const QString &name, const std::function<void(QPainter &)> &paint)
{
    bool ok = true;
    for (const int size : kIconSizes) {
        QImage big = blank(size * kIconScale);
        {
            QPainter p(&big);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size * kIconScale / 48.0, size * kIconScale / 48.0);
            paint(p);
        }
        const QString folder = QStringLiteral("buttons/%1").arg(size);
        ok &= out.mkpath(folder);
        ok &= big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32)
                  .save(out.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png")), "PNG");
    }
    return ok;
}

// The width is in grid units, so it comes out at 2 * size / 48 px, about 1.67 px at 40.
const QPen kOutline(kInk, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

// Block arrow from 'from' to 'to'.
void blockArrow(QPainter &p, QPointF from, QPointF to, qreal shaft, qreal head, qreal headLen,
                const QColor &fill)
{
    // Works in a frame aligned with the arrow: u is the unit vector from 'from' to 'to' and n is
    // its normal. pt(along, across) maps back to image coordinates. 'from' must differ from 'to',
    // or len is zero. The seven points trace the shaft up to len - headLen, widen to the head, and
    // meet at 'to'.
    const qreal dx = to.x() - from.x(), dy = to.y() - from.y();
    const qreal len = std::hypot(dx, dy);
    const qreal ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    auto pt = [&](qreal along, qreal across) {
        return QPointF(from.x() + ux * along + nx * across, from.y() + uy * along + ny * across);
    };
    QPolygonF poly;
    poly << pt(0, -shaft / 2) << pt(len - headLen, -shaft / 2) << pt(len - headLen, -head / 2)
         << pt(len, 0) << pt(len - headLen, head / 2) << pt(len - headLen, shaft / 2) << pt(0, shaft / 2);
    p.save();
    p.setPen(kOutline);
    p.setBrush(fill);
    p.drawPolygon(poly);
    p.restore();
}

void monitorGlyph(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(kOutline);
    p.setBrush(kSlate);
    // The stand and foot are drawn below r's bottom edge, before the screen. The screen then gets
    // a frame and an inner display inset by 3.
    const QPointF b(r.center().x(), r.bottom());
    p.drawRect(QRectF(b.x() - 3, b.y(), 6, 4));
    p.drawRoundedRect(QRectF(b.x() - 9, b.y() + 4, 18, 3), 1, 1);
    p.setBrush(QColor("#e6eefb"));
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#8fb3e8"));
    p.drawRect(r.adjusted(3, 3, -3, -3));
    p.restore();
}

void deviceGlyph(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(kOutline);
    // A short antenna rises 6 units above the top right, and two status lights sit in the top-left
    // corner.
    p.drawLine(QPointF(r.right() - 4, r.top()), QPointF(r.right() - 4, r.top() - 6));
    p.setBrush(kSlate);
    p.drawRoundedRect(r, 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#7ee08f"));
    p.drawEllipse(QPointF(r.left() + 4.5, r.top() + 4.5), 2, 2);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(r.left() + 10, r.top() + 4.5), 2, 2);
    p.restore();
}

bool drawIcons(const QDir &out)
{
    bool ok = true;

    // Each lambda paints in 48-unit grid coordinates, and icon() renders it at every button size.
    ok &= icon(out, QStringLiteral("icon_connect"), [](QPainter &p) {
        // cable + plug on the left, socket on the right
        p.setPen(QPen(kInk, 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 38), QPointF(8, 26));
        p.setPen(QPen(kSlate, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 38), QPointF(8, 26));
        p.setPen(kOutline);
        p.setBrush(kMetal);
        p.drawRect(QRectF(20, 17.5, 9, 4));
        p.drawRect(QRectF(20, 26.5, 9, 4));
        p.setBrush(kSlate);
        p.drawRoundedRect(QRectF(6, 13, 15, 22), 3, 3);
        p.setBrush(kGreen);
        p.drawRoundedRect(QRectF(31, 9, 14, 30), 3, 3);
        p.setBrush(QColor("#1d5e31"));
        p.drawRect(QRectF(31, 17.5, 5, 4));
        p.drawRect(QRectF(31, 26.5, 5, 4));
    });

    ok &= icon(out, QStringLiteral("icon_read"), [](QPainter &p) {
        deviceGlyph(p, QRectF(3, 9, 18, 14));
        monitorGlyph(p, QRectF(19, 19, 26, 19));
        blockArrow(p, QPointF(12, 21), QPointF(31, 33), 6, 14, 9, kGreen);
    });

    ok &= icon(out, QStringLiteral("icon_write"), [](QPainter &p) {
        monitorGlyph(p, QRectF(3, 19, 26, 19));
        deviceGlyph(p, QRectF(27, 9, 18, 14));
        blockArrow(p, QPointF(16, 31), QPointF(35, 19), 6, 14, 9, kOrange);
    });

    ok &= icon(out, QStringLiteral("icon_define"), [](QPainter &p) {
        // Three slider tracks at ys, each filled in blue from the left up to its knob at ks.
        const qreal ys[] = {11, 24, 37};
        const qreal ks[] = {30, 14, 24};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, ys[i]), QPointF(43, ys[i]));
            p.setPen(QPen(QColor("#9aa7b5"), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, ys[i]), QPointF(43, ys[i]));
            p.setPen(QPen(kBlue.lighter(130), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(5, ys[i]), QPointF(ks[i], ys[i]));
            p.setPen(kOutline);
            p.setBrush(kBlue);
            p.drawRoundedRect(QRectF(ks[i] - 4, ys[i] - 6, 8, 12), 2, 2);
        }
    });

    ok &= icon(out, QStringLiteral("icon_open"), [](QPainter &p) {
        p.setPen(kOutline);
        // The brush is taken when drawPath runs, so setting it between lineTo calls still fills
        // the whole back panel.
        QPainterPath back;
        back.moveTo(4, 40);
        back.lineTo(4, 10);
        back.lineTo(16, 10);
        back.lineTo(19, 14);
        back.lineTo(38, 14);
        back.lineTo(38, 20);
        p.setBrush(QColor("#d9962a"));
        back.lineTo(38, 40);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 17, 24, 10));
        QPolygonF front;
        // The front panel is a slanted quadrilateral over the back, so the folder looks open.
        front << QPointF(4, 40) << QPointF(11, 22) << QPointF(45, 22) << QPointF(38, 40);
        p.setBrush(kYellow);
        p.drawPolygon(front);
    });

    ok &= icon(out, QStringLiteral("icon_exit"), [](QPainter &p) {
        p.setPen(kOutline);
        p.setBrush(QColor("#f3e1e1"));
        p.drawRect(QRectF(6, 5, 20, 38));
        QPolygonF door;
        // The door polygon reaches below the frame (y 46 against 43), so it looks swung open.
        door << QPointF(6, 5) << QPointF(19, 9) << QPointF(19, 46) << QPointF(6, 43);
        p.setBrush(kRed);
        p.drawPolygon(door);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(15.5, 26), 1.6, 1.6);
        blockArrow(p, QPointF(22, 24), QPointF(46, 24), 7, 17, 10, kRed);
    });

    ok &= icon(out, QStringLiteral("icon_cable"), [](QPainter &p) {
        p.setPen(kOutline);
        p.setBrush(kMetal);
        p.drawRoundedRect(QRectF(1.5, 12, 45, 24), 3, 3);
        p.setBrush(kSlate);
        p.drawEllipse(QPointF(6.5, 24), 2.5, 2.5);
        p.drawEllipse(QPointF(41.5, 24), 2.5, 2.5);
        // A D-sub face with 5 contacts on top and 4 below. The lower row is offset by half the 4.8
        // spacing.
        QPainterPath d;
        d.moveTo(10, 15);
        d.lineTo(38, 15);
        d.lineTo(35, 33);
        d.lineTo(13, 33);
        d.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(d);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(14.4 + i * 4.8, 20.5), 1.7, 1.7);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(16.8 + i * 4.8, 27.5), 1.7, 1.7);
    });

    ok &= icon(out, QStringLiteral("icon_mounting"), [](QPainter &p) {
        p.setPen(kOutline);
        p.setBrush(QColor("#9fd6a8"));
        p.drawRoundedRect(QRectF(3, 6, 42, 36), 3, 3);
        p.setBrush(QColor("#37474f"));
        p.drawRect(QRectF(9, 12, 14, 12));
        p.setBrush(QColor("#f3d36b"));
        p.drawRect(QRectF(28, 12, 11, 9));
        for (int i = 0; i < 5; ++i) {
            const QRectF r(6 + i * 7.5, 29, 6.5, 9);
            p.setBrush(QColor("#3d86d6"));
            p.drawRect(r);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(kMetal);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(9.25 + i * 7.5, 33.5), 1.8, 1.8);
    });

    ok &= icon(out, QStringLiteral("icon_info"), [](QPainter &p) {
        p.setPen(kOutline);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(24, 24), 20, 20);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(24, 14), 3.4, 3.4);
        p.drawRoundedRect(QRectF(20.5, 20, 7, 17), 2, 2);
    });

    ok &= icon(out, QStringLiteral("icon_back"), [](QPainter &p) {
        blockArrow(p, QPointF(43, 24), QPointF(5, 24), 12, 28, 17, kBlue);
    });

    ok &= icon(out, QStringLiteral("icon_forward"), [](QPainter &p) {
        // envelope with a "send on" arrow
        p.setPen(kOutline);
        p.setBrush(Qt::white);
        const QRectF env(3, 9, 34, 24);
        p.drawRoundedRect(env, 2, 2);
        p.drawPolyline(QPolygonF() << env.topLeft() + QPointF(1, 1) << QPointF(20, 23)
                                   << env.topRight() + QPointF(-1, 1));
        blockArrow(p, QPointF(20, 37), QPointF(46, 37), 7, 17, 10, kBlue);
    });

    ok &= icon(out, QStringLiteral("icon_factory"), [](QPainter &p) {
        // counter-clockwise "restore" arrow (drawn clockwise, then mirrored)
        p.translate(48, 0);
        p.scale(-1, 1);
        const QRectF arc(8, 8, 32, 32);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 8.5, Qt::SolidLine, Qt::FlatCap));
        // The arc is stroked twice, thick ink then thinner orange, from 110 degrees over 270
        // degrees. Flat caps keep the ends square, so they don't bulge past the arrowhead.
        p.drawArc(arc, 110 * 16, 270 * 16);
        p.setPen(QPen(kOrange, 4.5, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(arc, 110 * 16, 270 * 16);
        // arrowhead at the start of the arc (110 deg), pointing along the arc
        const qreal a = 110 * M_PI / 180;
        // tip lies on the arc's circle, centred at (24, 24) with radius 16. n points radially
        // outward. The head's base spans 9 units either side of the stroke, 3 units along t, and
        // its apex lies 9 units along -t.
        const QPointF tip(24 + 16 * std::cos(a), 24 - 16 * std::sin(a));
        const QPointF t(-std::sin(a), -std::cos(a));  // travel direction (clockwise on screen)
        const QPointF n(std::cos(a), -std::sin(a));
        QPolygonF head;
        head << tip - t * 9 << tip + n * 9 + t * 3 << tip - n * 9 + t * 3;
        p.setPen(kOutline);
        p.setBrush(kOrange);
        p.drawPolygon(head);
    });

    ok &= icon(out, QStringLiteral("icon_masks"), [](QPainter &p) {
        // Which of the 3 x 3 boxes show a tick. Boxes are 12 units wide at a pitch of 15.
        const bool on[3][3] = {{true, false, true}, {true, true, false}, {false, true, true}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                const QRectF box(3 + c * 15, 3 + r * 15, 12, 12);
                p.setPen(kOutline);
                p.setBrush(on[r][c] ? QColor("#e3f4e7") : Qt::white);
                p.drawRoundedRect(box, 2, 2);
                if (on[r][c]) {
                    p.setPen(QPen(kGreen, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.drawPolyline(QPolygonF() << box.topLeft() + QPointF(2.5, 6.5)
                                               << box.topLeft() + QPointF(5, 9.2)
                                               << box.topLeft() + QPointF(9.8, 3));
                }
            }
    });

    ok &= icon(out, QStringLiteral("icon_save"), [](QPainter &p) {
        p.setPen(kOutline);
        // The floppy body has its top-right corner cut. The metal shutter and label are drawn over
        // it.
        QPainterPath body;
        body.moveTo(5, 7);
        body.lineTo(36, 7);
        body.lineTo(43, 14);
        body.lineTo(43, 41);
        body.lineTo(5, 41);
        body.closeSubpath();
        p.setBrush(kBlue);
        p.drawPath(body);
        p.setBrush(kMetal);
        p.drawRect(QRectF(13, 7, 19, 11));
        p.setBrush(kSlate);
        p.drawRect(QRectF(25, 9, 4, 7));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 24, 28, 17), 1.5, 1.5);
        p.setPen(QPen(QColor("#9aa7b5"), 1.5));
        p.drawLine(QPointF(14, 30), QPointF(34, 30));
        p.drawLine(QPointF(14, 35), QPointF(34, 35));
    });

    return ok;
}

// ---------------------------------------------------------------------------
// telmira.png — application icon: house sending an SMS over GSM
// ---------------------------------------------------------------------------

// The sizes desktops look for in the hicolor theme.
const int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Drawn on a 256-unit grid at four times the wanted size and scaled down,
// so every size has the same look and even edges.
constexpr int kAppIconScale = 4;

bool drawAppIcon(const QString &path, int size)
{
    // The 256-unit grid is scaled onto a canvas 4 times the wanted size. For size 16 the canvas is
    // 64 px and the factor is 0.25.
    QImage img = blank(size * kAppIconScale);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size * kAppIconScale / 256.0, size * kAppIconScale / 256.0);
    const QPen edge(kInk, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // chimney-like antenna mast with signal waves
    const QPointF tip(172, 48);
    p.setPen(edge);
    p.setBrush(kSlate);
    p.drawRect(QRectF(161, 80, 22, 40));
    p.setPen(QPen(kInk, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(tip.x(), 80), tip);
    p.setBrush(kRed);
    p.setPen(QPen(kInk, 4));
    p.drawEllipse(tip, 8, 8);
    p.setBrush(Qt::NoBrush);
    // Three wave arcs at radii 22, 38 and 54, each stroked in ink and then in blue to outline
    // them, spanning -30 to 45 degrees.
    for (int i = 0; i < 3; ++i) {
        const qreal r = 22 + i * 16;
        const QRectF rr(tip.x() - r, tip.y() - r, 2 * r, 2 * r);
        p.setPen(QPen(kInk, 11, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(rr, -30 * 16, 75 * 16);
        p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(rr, -30 * 16, 75 * 16);
    }

    // walls
    p.setPen(edge);
    QLinearGradient wall(0, 140, 0, 244);
    wall.setColorAt(0, QColor("#fffaf0"));
    wall.setColorAt(1, QColor("#f1e6d0"));
    p.setBrush(wall);
    p.drawRect(QRectF(36, 138, 160, 104));

    // roof
    QPolygonF roof;
    // The roof is drawn after the walls, so it covers their top edge.
    roof << QPointF(12, 150) << QPointF(116, 56) << QPointF(220, 150);
    QLinearGradient rg(0, 56, 0, 150);
    rg.setColorAt(0, QColor("#ef6b4a"));
    rg.setColorAt(1, QColor("#c9432a"));
    p.setBrush(rg);
    p.drawPolygon(roof);

    // SMS envelope on the wall
    const QRectF env(58, 160, 112, 70);
    p.setBrush(Qt::white);
    p.setPen(QPen(kInk, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRoundedRect(env, 6, 6);
    p.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The envelope flap is a V from just inside the top corners down to y 198 at the centre.
    p.drawPolyline(QPolygonF() << env.topLeft() + QPointF(9, 9) << QPointF(env.center().x(), 198)
                               << env.topRight() + QPointF(-9, 9));
    // "message" speech bubble
    p.setBrush(kGreen);
    p.setPen(QPen(kInk, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(160, 200, 84, 46), 14, 14);
    QPainterPath tail;
    tail.moveTo(176, 204);
    tail.lineTo(168, 186);
    tail.lineTo(194, 204);
    tail.closeSubpath();
    // Merging the tail into the bubble before drawing gives one outline with no seam between them.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(182 + i * 20, 223), 6, 6);

    p.end();
    // Smooth downscaling from the 4x canvas, then conversion to straight alpha for the PNG.
    // Returns whether the file was written.
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32)
        .save(path, "PNG");
}

bool drawAppIcons(const QDir &out)
{
    bool ok = true;
    for (const int size : kAppIconSizes) {
        const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
        // A folder that cannot be created is not drawn into, and counts as a failure.
        ok &= out.mkpath(folder) && drawAppIcon(out.filePath(folder + QStringLiteral("/telmira.png")), size);
    }
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, so pictures can be drawn without a display. The GUI
    // application object is still needed for font support.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QTextStream err(stderr);
    // A wrong argument count exits with 2. Failures to create the output folder or to write a
    // picture exit with 1.
    if (argc != 2) {
        err << "usage: telmira-draw-pictures OUTDIR\n";
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }

    // Use DejaVu Sans for the Polish letters; load it directly if fontconfig
    // does not know it under that name.
    if (!QFontDatabase::families().contains(g_family)) {
        for (const char *f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(f));
            if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
                g_family = QFontDatabase::applicationFontFamilies(id).first();
        }
    }

    bool ok = true;
    // Prints each result and folds it into ok, so every picture is attempted even after a failure.
    auto step = [&](const char *name, bool r) {
        err << (r ? "wrote " : "FAILED ") << out.filePath(QString::fromLatin1(name)) << "\n";
        ok &= r;
    };
    step("cable.jpg", drawCable(out.filePath("cable.jpg")));
    step("mounting.jpg", drawMounting(out.filePath("mounting.jpg")));
    step("buttons/*/icon_*.png", drawIcons(out));
    step("hicolor/*/apps/telmira.png", drawAppIcons(out));
    return ok ? 0 : 1;
}
