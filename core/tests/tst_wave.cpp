/*
 * Tests parseWave and toPcm16 of core/wave.h on RIFF WAVE images built in memory. u32 and u16
 * write little-endian fields, chunk frames an id and body with its size and pad byte, format
 * builds a PCM fmt chunk, and riff adds the outer header. Good images must yield their channel
 * count, rate, sample size and data bytes unchanged, and broken ones must yield no value. An 8-bit
 * clip is also checked after conversion to 16-bit at twice its rate.
 */
#include "core/wave.h"

#include <QTest>
#include <QtEndian>

// The WAVE images the chimes are kept in: what is read from them, and what is refused.
class WaveTest : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void convertsTo16Bit();
};

namespace {

QByteArray u32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray u16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    QByteArray bytes = id + u32(quint32(body.size())) + body;
    if (body.size() % 2)
        bytes += '\0'; // chunks are padded to an even size
    return bytes;
}

QByteArray format(quint16 tag = 1, quint16 channels = 1, quint32 rate = 11025, quint16 bits = 8)
{
    // The byte rate and block alignment are derived as in a PCM fmt chunk: one 8-bit channel gives
    // 1 byte per frame and 11025 bytes per second.
    const quint16 block = quint16(channels * bits / 8);
    return chunk("fmt ", u16(tag) + u16(channels) + u32(rate) + u32(rate * block) + u16(block) + u16(bits));
}

QByteArray riff(const QByteArray &chunks)
{
    // The RIFF size counts the 4 bytes of the WAVE tag plus every chunk, but not the RIFF id and
    // the size field themselves.
    return "RIFF" + u32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

// The explicit length gives seven bytes, an odd count, so every data chunk built from them also
// gets a pad byte.
const QByteArray samples("\x80\x90\xa0\x90\x80\x70\x60", 7);

} // namespace

void WaveTest::reads_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("format then data") << riff(format() + chunk("data", samples)) << 11025 << 8 << samples;
    QTest::newRow("16-bit at 22050 Hz") << riff(format(1, 1, 22050, 16) + chunk("data", "\x01\x02\x03\x04")) << 22050 << 16
                                        << QByteArray("\x01\x02\x03\x04");
    QTest::newRow("an odd-sized chunk and its pad byte before the data")
        << riff(format() + chunk("LIST", "abc") + chunk("data", samples)) << 11025 << 8 << samples;
    QTest::newRow("an odd-sized chunk between format and data, padded")
        << riff(chunk("junk", "x") + format() + chunk("fact", "12345") + chunk("data", samples)) << 11025 << 8 << samples;
}

void WaveTest::reads()
{
    QFETCH(QByteArray, image);
    QFETCH(int, rate);
    QFETCH(int, bits);
    QFETCH(QByteArray, data);
    const std::optional<quorvel::Wave> wave = quorvel::parseWave(image);
    QVERIFY(wave);
    QCOMPARE(wave->channels, 1);
    QCOMPARE(wave->sampleRate, rate);
    QCOMPARE(wave->bitsPerSample, bits);
    QCOMPARE(wave->samples, data);
}

void WaveTest::refuses_data()
{
    QTest::addColumn<QByteArray>("image");
    const QByteArray good = riff(format() + chunk("data", samples));
    QByteArray oversized = good;
    // Sets the data chunk's declared size to 1000, past the end of the 52-byte image. indexOf
    // finds the chunk id, and the size field follows it.
    qToLittleEndian(quint32(1000), oversized.data() + good.indexOf("data") + 4); // longer than the image
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not RIFF") << QByteArray("hello world, not a wave file");
    // 30 bytes end inside the fmt chunk, which runs from byte 12 to byte 36.
    QTest::newRow("truncated header") << good.left(30);
    QTest::newRow("not PCM") << riff(format(2) + chunk("data", samples));
    // A two-byte fmt body holds only the format tag, with no room for channels, rate or sample
    // size.
    QTest::newRow("format too short") << riff(chunk("fmt ", "\x01\x00") + chunk("data", samples));
    // data before fmt must be refused, so the format has to be known before any samples are read.
    QTest::newRow("data before format") << riff(chunk("data", samples) + format());
    QTest::newRow("no data") << riff(format());
    QTest::newRow("chunk past the end") << oversized;
}

void WaveTest::refuses()
{
    QFETCH(QByteArray, image);
    QVERIFY(!quorvel::parseWave(image));
}

void WaveTest::convertsTo16Bit()
{
    const std::optional<quorvel::Wave> wave = quorvel::parseWave(riff(format() + chunk("data", QByteArray("\x80\xff\x00", 3))));
    QVERIFY(wave);
    // Twice the rate: each sample, then the point halfway to the next.
    const QByteArray converted = quorvel::toPcm16(*wave, 22050);
    // Three samples doubled make six, at two bytes each.
    QCOMPARE(converted.size(), 12);
    QList<qint16> values;
    for (int i = 0; i < 6; ++i)
        values << qFromLittleEndian<qint16>(converted.constData() + 2 * i);
    QCOMPARE(values, (QList<qint16>{0, 16256, 32512, -128, -32768, -32768}));
}

QTEST_GUILESS_MAIN(WaveTest)
#include "tst_wave.moc"
