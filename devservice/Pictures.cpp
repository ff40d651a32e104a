/*
 * Draws the service's pictures with QPainter into transparent ARGB images and encodes them as PNG
 * bytes. An avatar takes its two gradient colours from bytes of an MD5 digest of the name, so the
 * same name always gets the same colours. A message tile shows one of three white symbols on a
 * fixed orange gradient.
 */
#include "Pictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor colourOf(const QByteArray &seed, int index)
{
    const QByteArray digest = QCryptographicHash::hash(seed, QCryptographicHash::Md5);
    // Maps the digest byte 0–255 onto a hue of 0–359 with fixed saturation and value; a byte of
    // 128 gives hue 128*359/255 = 180.
    return QColor::fromHsv(quint8(digest[index]) * 359 / 255, 150, 240);
}

} // namespace

namespace Pictures {

// A round avatar with a soft gradient and a simple figure.
QByteArray avatarPng(const QString &name)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 64, 64);
    background.setColorAt(0, colourOf(name.toUtf8(), 0).lighter(120));
    background.setColorAt(1, colourOf(name.toUtf8(), 1));
    p.setBrush(background);
    p.setPen(Qt::NoPen);
    p.drawEllipse(0, 0, 64, 64);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QRectF(22, 12, 20, 20));
    QPainterPath shoulders;
    shoulders.addEllipse(QRectF(12, 36, 40, 34));
    // The shoulder ellipse reaches down to y = 70, past the 64-pixel image. Intersecting it with
    // the avatar's circle keeps the figure inside the round edge.
    p.drawPath(shoulders.intersected([] {
        QPainterPath circle;
        circle.addEllipse(0, 0, 64, 64);
        return circle;
    }()));
    return png(image);
}

// A rounded tile with a bell, a gift or a coin, by number.
QByteArray messagePng(int number)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, 60);
    background.setColorAt(0, QColor(0xff, 0x8a, 0x4c));
    background.setColorAt(1, QColor(0xff, 0x5a, 0x1f));
    p.setBrush(background);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    // Numbers 1 and 4 draw the bell, 2 and 5 the gift, and 0, 3 and any other remainder the coin.
    switch (number % 3) {
    case 1: // bell
        // Qt angles count sixteenths of a degree, so this chord spans 0 to 180 degrees, the bell's
        // rounded top.
        p.drawChord(QRectF(16, 14, 28, 34), 0, 180 * 16);
        p.drawRect(QRectF(16, 30, 28, 10));
        p.drawEllipse(QRectF(26, 40, 8, 8));
        break;
    case 2: // gift
        p.drawRect(QRectF(15, 26, 30, 20));
        p.drawRect(QRectF(13, 20, 34, 7));
        // Painting the ribbon in the background gradient cuts a stripe through the gift; the
        // coin's inner circle below is painted the same way and leaves a ring.
        p.setBrush(background);
        p.drawRect(QRectF(28, 20, 4, 26));
        break;
    default: // coin
        p.drawEllipse(QRectF(14, 14, 32, 32));
        p.setBrush(background);
        p.drawEllipse(QRectF(20, 20, 20, 20));
        break;
    }
    return png(image);
}

} // namespace Pictures
