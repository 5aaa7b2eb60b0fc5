/*
 * Checks resources built into the program. The four chimes, fetched as WAVE data by id, must have
 * a given size, sample format and length, and must be audible within their first hundredth of a
 * second. Each picture must load from its resource path at an exact pixel size.
 */
#include "platform/resources.h"
#include "core/wave.h"

#include <QImage>
#include <QtEndian>
#include <QTest>

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void chimes_data();
    void chimes();
    void pictures_data();
    void pictures();
};

void ResourcesTest::chimes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<double>("seconds");
    QTest::newRow("101 set 1 call") << 101 << 16 << 11025 << 58960 << 2.67;
    QTest::newRow("102 set 1 repeat") << 102 << 16 << 22050 << 56672 << 1.28;
    QTest::newRow("103 set 2 call") << 103 << 8 << 11025 << 9160 << 0.83;
    QTest::newRow("104 set 2 repeat") << 104 << 8 << 11025 << 10400 << 0.94;
}

void ResourcesTest::chimes()
{
    QFETCH(int, id);
    QFETCH(int, bits);
    QFETCH(int, rate);
    QFETCH(int, imageSize);
    QFETCH(double, seconds);
    const QByteArray image = quorvel::resourceBytes(QStringLiteral("WAVE"), id);
    QCOMPARE(image.size(), imageSize);
    const auto wave = quorvel::parseWave(image);
    QVERIFY(wave);
    QCOMPARE(wave->channels, 1);
    QCOMPARE(wave->bitsPerSample, bits);
    QCOMPARE(wave->sampleRate, rate);
    // Length in seconds is data bytes divided by bytes per sample, then by the rate, for mono
    // sound. For example, 2.67 s of 16-bit sound at 11025 Hz is about 58 870 bytes of samples.
    const double length = double(wave->samples.size()) / (bits / 8) / rate;
    QVERIFY2(qAbs(length - seconds) < 0.01, qPrintable(QString::number(length)));
    // Sound from the first few milliseconds: a call is heard as soon as it is made.
    const int silence = bits == 8 ? 128 : 0;
    int loudest = 0;
    // rate / 100 samples cover the first 10 ms.
    for (int i = 0; i < rate / 100; ++i) {
        const int sample = bits == 8 ? quint8(wave->samples[i]) : qFromLittleEndian<qint16>(wave->samples.constData() + 2 * i);
        loudest = std::max(loudest, std::abs(sample - silence));
    }
    QVERIFY(loudest > (bits == 8 ? 8 : 2000));
}

void ResourcesTest::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("console logo") << ":/pictures/console-logo.png" << QSize(95, 66);
    QTest::newRow("panel logo") << ":/pictures/panel-logo.png" << QSize(149, 39);
    // Each icon must exist in both the 32 and the 16 pixel sizes.
    for (const char *name : {"bell", "chamar", "repetir", "proximo"}) {
        QTest::addRow("%s 32", name) << QStringLiteral(":/pictures/%1-32.png").arg(QLatin1String(name)) << QSize(32, 32);
        QTest::addRow("%s 16", name) << QStringLiteral(":/pictures/%1-16.png").arg(QLatin1String(name)) << QSize(16, 16);
    }
}

void ResourcesTest::pictures()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);
    QCOMPARE(QImage(path).size(), size);
}

QTEST_GUILESS_MAIN(ResourcesTest)
#include "tst_resources.moc"
