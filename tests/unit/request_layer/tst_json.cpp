/*
 * Checks that JSON text and the json types agree in both directions: text is parsed into a
 * Document and turned into values, and values are written back as text. Qt Test runs a slot whose
 * name ends in _data first and then calls the slot it belongs to once for every row, which picks
 * up its columns with QFETCH. The slots share no state, so one can run alone. One of them leaves
 * JSON aside and reads the Linux kernel's own figures to see whether adviseHugePages has an
 * effect.
 */
#include "json/json.h"
#include "json/json_reader.h"
#include "util/errors.h"
#include "util/huge_pages.h"

#include <QFile>
#include <QTest>

#include <cmath>
#include <memory>

class TestJson : public QObject {
    Q_OBJECT
private slots:
    // Objects of any size: the last value of a repeated key wins, in the key's first place.
    void largeObjectsKeepTheLastValueOfAKey()
    {
        // Writes k0 to k999 and then k5 once more: 1001 members for 1000 different keys, so the
        // size checked below shows whether the repeat was merged.
        QByteArray text = "{";
        for (int i = 0; i < 1000; ++i)
            text += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        text += "\"k5\":\"last\"}";
        // The result of parse is a temporary that ends with this statement, so the object must
        // hold its own keys and values for the lines below.
        const json::Object o = json::Document::parse(text)->toValue().toObject();
        QCOMPARE(o.size(), 1000);
        QCOMPARE(o.find(u"k5")->toString(), QStringLiteral("last"));
        QCOMPARE(o.find(u"k999")->toInteger(), 999);
        QVERIFY(!o.find(u"k1000"));
        // k0 to k4 come first, so k5 belongs at index 5; dropping the old member and appending the
        // new one would put it at index 999.
        QCOMPARE(std::next(o.begin(), 5)->first, QStringLiteral("k5"));
        const json::Object smaller = o.without(u"k7");
        QCOMPARE(smaller.size(), 999);
        QVERIFY(!smaller.find(u"k7"));
        // k8 followed the removed k7 and has moved up by one place, so this fails if lookups still
        // use the old positions.
        QCOMPARE(smaller.find(u"k8")->toInteger(), 8);
        QVERIFY(smaller != o);
        json::Object copy = o;
        copy.insert(QStringLiteral("k5"), 5);
        QCOMPARE(o.find(u"k5")->toString(), QStringLiteral("last")); // copies do not share changes
        QCOMPARE(copy.find(u"k5")->toInteger(), 5);
    }

    // simdjson reads past the end of its input: only room after the end counts as padding.
    void paddingIsTheRoomAfterTheEnd()
    {
        QByteArray bytes;
        bytes.reserve(200);
        bytes.append(QByteArray(197, ' '));
        bytes.append("[1]");
        bytes.remove(0, 197); // leaves the free room in front
        QCOMPARE(bytes, QByteArray("[1]"));
        // Capacity minus size would count the 197 bytes freed in front as padding, although
        // simdjson reads on only behind the text. The parse below has to succeed without that
        // room.
        QVERIFY(bytes.data_ptr().freeSpaceAtBegin() >= json::kPadding);
        QVERIFY(!json::hasPadding(bytes));
        QVERIFY(json::Document::parse(bytes)->root().is_array());
        bytes.reserve(bytes.size() + json::kPadding);
        // Where reserve leaves the free room is Qt's choice, so the result is compared with the
        // room really found after the end and not with true.
        QVERIFY(json::hasPadding(bytes) == (bytes.data_ptr().freeSpaceAtEnd() >= json::kPadding));
    }

    // A large document's parser storage is laid out for it before it is read: the same values,
    // the same refusals, whatever the document's shape and whether or not it has the padding.
    void largeDocumentsReadAsSmallOnes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qsizetype>("count"); // -1: refused
        QByteArray records = "[";
        for (int i = 0; i < 100000; ++i)
            records += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Vehicle \u00e9 " + QByteArray::number(i)
                + "\",\"km\":" + QByteArray::number(i * 0.5) + "},";
        records.chop(1);
        records += "]";
        QByteArray emptyTexts = "[";
        // Three bytes an element make about 4.5 million bytes, above the 4 << 20 = 4194304 checked
        // below.
        for (int i = 0; i < 1500000; ++i)
            emptyTexts += "\"\",";
        emptyTexts.chop(1);
        emptyTexts += "]";
        QVERIFY(records.size() > 4 << 20 && emptyTexts.size() > 4 << 20);
        QTest::newRow("records") << records << qsizetype(100000);
        QTest::newRow("empty texts, the most strings per byte") << emptyTexts << qsizetype(1500000);
        QTest::newRow("truncated") << records.left(records.size() - 1) << qsizetype(-1);
        QTest::newRow("invalid UTF-8 near the end") << records.left(records.size() - 10) + "\"\xff\"}]" << qsizetype(-1);
    }
    void largeDocumentsReadAsSmallOnes()
    {
        QFETCH(QByteArray, text);
        QFETCH(qsizetype, count);
        QByteArray padded = text;
        // reserve detaches padded from text, which keeps its own buffer. The copies in the loop's
        // list share these two buffers, so the reserved room is still there when parse sees it.
        padded.reserve(text.size() + json::kPadding);
        for (const QByteArray &bytes : {text, padded}) {
            if (count < 0) {
                QVERIFY_THROWS_EXCEPTION(FormatError, json::Document::parse(bytes));
                continue;
            }
            const auto doc = json::Document::parse(bytes);
            simdjson::dom::array array;
            QVERIFY(!doc->root().get_array().get(array));
            // size() of a simdjson array stops counting at 0xFFFFFF, 16777215, far above both
            // counts. The comparison also guards the next line: value_unsafe checks no error, so
            // element count - 1 must exist.
            QCOMPARE(qsizetype(array.size()), count);
            simdjson::dom::element last = array.at(size_t(count - 1)).value_unsafe();
            if (last.is_object()) {
                QCOMPARE(qint64(last["id"].get_int64().value_unsafe()), qint64(count - 1));
                QCOMPARE(json::toQString(last["name"].get_string().value_unsafe()),
                         QStringLiteral("Vehicle \u00e9 ") + QString::number(count - 1));
            }
        }
    }

    // Where the system gives huge pages only to memory that asks, a large buffer that asks is
    // filled with them.
    void aLargeBufferThatAsksGetsHugePages()
    {
        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        // The kernel puts the mode in force in brackets, as in always [madvise] never. With
        // always, huge pages could come unasked, and with never they would not come at all, so
        // only madvise shows what the advice does.
        if (!mode.open(QIODevice::ReadOnly) || !mode.readAll().contains("[madvise]"))
            QSKIP("huge pages are not given on request here");
        constexpr size_t kSize = size_t(64) << 20;
        std::unique_ptr<char[]> buffer(new char[kSize]);
        // The advice has to come before the first write, since memory is handed out as pages are
        // touched; new char[] without an initializer writes nothing. The loop then writes one byte
        // in every 4096 to touch them.
        adviseHugePages(buffer.get(), kSize);
        for (size_t i = 0; i < kSize; i += 4096)
            buffer[i] = char(i);
        // The advice splits the buffer's mapping: count the huge pages of every part of it.
        QFile maps(QStringLiteral("/proc/self/smaps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const auto first = quintptr(buffer.get());
        const quintptr last = first + kSize;
        bool inside = false;
        qint64 hugeKiB = 0;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const int dash = line.indexOf('-');
            const int space = line.indexOf(' ');
            bool from = false, to = false;
            // smaps heads each mapping with a line such as 7f10a000-7f10c000 rw-p, followed by
            // lines such as AnonHugePages: 2048 kB. Only a head starts with two hexadecimal
            // numbers joined by a dash, so from and to tell the two kinds apart.
            const quintptr start = dash > 0 && space > dash ? line.left(dash).toULongLong(&from, 16) : 0;
            const quintptr end = from ? line.mid(dash + 1, space - dash - 1).toULongLong(&to, 16) : 0;
            // A head decides for the lines under it whether their mapping overlaps the buffer.
            // Both ranges exclude their end, so a mapping that ends exactly at first does not
            // count.
            if (from && to)
                inside = start < last && end > first;
            else if (inside && line.startsWith("AnonHugePages:"))
                hugeKiB += line.mid(14).trimmed().split(' ').front().toLongLong();
        }
        QVERIFY2(hugeKiB > 0, qPrintable(QStringLiteral("AnonHugePages %1 kB").arg(hugeKiB)));
    }

    void writesKeysInInsertionOrder()
    {
        json::Object o{{QStringLiteral("Name"), QStringLiteral("Bus 7")}, {QStringLiteral("Id"), 12},
                       {QStringLiteral("Active"), true}, {QStringLiteral("Parent"), nullptr}};
        o.insert(QStringLiteral("Name"), QStringLiteral("Bus 8")); // replaced in place, not moved
        QCOMPARE(json::write(o), QByteArray(R"({"Name":"Bus 8","Id":12,"Active":true,"Parent":null})"));
    }

    void writesScalars_data()
    {
        QTest::addColumn<json::Value>("value");
        QTest::addColumn<QByteArray>("text");
        // This is -(2^53 + 1), which a double cannot hold; passing through one would give
        // -9007199254740992.
        QTest::newRow("integer") << json::Value(qint64(-9007199254740993)) << QByteArray("-9007199254740993");
        // Without the fraction the text would read back as an integer.
        QTest::newRow("real keeps its fraction") << json::Value(2.0) << QByteArray("2.0");
        QTest::newRow("real") << json::Value(0.1) << QByteArray("0.1");
        QTest::newRow("escapes") << json::Value(QStringLiteral("a\"b\\c\n\x01")) << QByteArray("\"a\\\"b\\\\c\\n\\u0001\"");
        QTest::newRow("non-ASCII stays UTF-8") << json::Value(QStringLiteral("Zoë/€")) << QStringLiteral("\"Zoë/€\"").toUtf8();
        QTest::newRow("nested") << json::Value(json::Array{1, json::Object{{QStringLiteral("a"), json::Array{}}}})
                                << QByteArray(R"([1,{"a":[]}])");
    }
    void writesScalars()
    {
        QFETCH(json::Value, value);
        QFETCH(QByteArray, text);
        QCOMPARE(json::write(value), text);
    }

    void refusesNumbersJsonCannotHold()
    {
        QVERIFY_THROWS_EXCEPTION(EncodeError, json::write(json::Value(std::nan(""))));
        QVERIFY_THROWS_EXCEPTION(EncodeError, json::write(json::Value(INFINITY)));
    }

    void readsAnyValueStrictly_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("type");
        using T = json::Value::Type;
        QTest::newRow("bare array") << QByteArray("[1,2]") << true << int(T::Array);
        QTest::newRow("bare string") << QByteArray("\"x\"") << true << int(T::String);
        QTest::newRow("bare null") << QByteArray("null") << true << int(T::Null);
        // The spelling decides the type, not the value: a fraction or an exponent makes a real
        // even where the number is whole.
        QTest::newRow("3.0 is a real") << QByteArray("3.0") << true << int(T::Real);
        QTest::newRow("1e2 is a real") << QByteArray("1e2") << true << int(T::Real);
        QTest::newRow("3 is an integer") << QByteArray("3") << true << int(T::Integer);
        // The type of a refused row is a filler; the slot returns before it looks at it.
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("two values") << QByteArray("1 2") << false << 0;
        QTest::newRow("invalid UTF-8 in a string") << QByteArray("\"\xff\xfe\"") << false << 0;
        QTest::newRow("truncated") << QByteArray("{\"a\":") << false << 0;
    }
    void readsAnyValueStrictly()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(int, type);
        if (!valid) {
            QVERIFY_THROWS_EXCEPTION(FormatError, json::Document::parse(text));
            QVERIFY_THROWS_EXCEPTION(FormatError, json::read(text));
            return;
        }
        QCOMPARE(int(json::Document::parse(text)->toValue().type()), type);
        QCOMPARE(int(json::read(text).type()), type);
    }

    void objectsCompareByContent()
    {
        const json::Object a{{QStringLiteral("x"), 1}, {QStringLiteral("y"), json::Array{QStringLiteral("z")}}};
        const json::Object b{{QStringLiteral("y"), json::Array{QStringLiteral("z")}}, {QStringLiteral("x"), 1}};
        QCOMPARE(a, b);
        QVERIFY(!(a == json::Object{{QStringLiteral("x"), 1}}));
        // An integer 1 and a real 1.0 count as different values, in line with the types the reader
        // gives to 3 and 3.0.
        QVERIFY(!(json::Value(1) == json::Value(1.0)));
        QCOMPARE(json::Document::parse(json::write(a))->toValue(), json::Value(a));
    }

    void displayTextIsTheLogForm()
    {
        const json::Object o{{QStringLiteral("title"), QStringLiteral("Not Found")}, {QStringLiteral("status"), 404},
                             {QStringLiteral("errors"), json::Array{QStringLiteral("a"), nullptr}}};
        QCOMPARE(json::displayText(o), QStringLiteral("{title: Not Found, status: 404, errors: [a, null]}"));
    }
};

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
