// libFuzzer target: the tester's lines. The input is what the serial port delivers (raw bytes,
// or lines put together from the protocol's words), cut into chunks of varying size and fed to
// the line buffer; each line is decoded and parsed as the link does, and the messages of a single
// test are gathered into its result and converted into measurement values.
#include "fuzz_answers.h"
#include "fuzz_support.h"
#include "services/devices/black_box_protocol.h"
#include "services/devices/metrel_black_box_service.h"
#include "services/devices/metrel_test_result.h"

#include <QHash>

namespace {

const fuzz::Vocabulary kWords = {
    "BB", "; ", ";", " = ", " ", "\"", "\r", "\n", "\r\n", "DONE", "ERROR", "STATUS", "MSG", "ASK",
    "NOTIFICATION", "CUSTOM", "KEYBOARD", "ACTION", "AT", "ST", "START", "END", "NAME", "TEXT",
    "PARAMETER", "LIMIT", "EXTENDED_PARAMETER", "RESULT", "TOUCH_TEST", "DEBUG_TEXTS", "WAKE_UP",
    "R1", "P2", "L3", "X4", "0", "1", "2", "-7", "2147483648", "> 999 MOhm", "0.35 Ohm", "230 V",
    "30 mA", "PASS", "FAIL", "%3B", "%0D", "%0A", "%25", "%", "\xc3\xa9", "\xff"};

QByteArray portBytes(FuzzedDataProvider &in)
{
    if (in.ConsumeBool())
        return QByteArray::fromStdString(in.ConsumeRandomLengthString(16 * 1024));
    QByteArray bytes;
    const int words = in.ConsumeIntegralInRange<int>(0, 400);
    for (int i = 0; i < words && in.remaining_bytes() > 0; ++i)
        bytes += QByteArray::fromStdString(fuzz::word(in, kWords));
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    FuzzedDataProvider in(data, size);
    const QByteArray received = portBytes(in);

    BlackBoxLineBuffer buffer;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < received.size();) {
        const qsizetype chunk = in.ConsumeIntegralInRange<qsizetype>(1, 512);
        lines += buffer.feed(received.mid(at, chunk));
        at += chunk;
        fuzz::check(buffer.buffered() <= BlackBoxLineBuffer::maxLineLength + 512);
    }

    int testId = 0;
    QString name, status;
    QList<BlackBoxTestValue> results;
    QHash<int, qsizetype> index;
    for (const QByteArray &line : lines) {
        fuzz::check(!line.isEmpty() && line.size() <= BlackBoxLineBuffer::maxLineLength);
        fuzz::check(!line.contains('\r') && !line.contains('\n'));
        fuzz::refusesOnlyWithAppException([&] {
            const QString text = MetrelBlackBoxService::decodeLine(line);
            for (const QString &item : BlackBoxCommand::splitFields(text))
                (void)BlackBoxField::parse(item).toString();
            const BlackBoxMessagePtr message = BlackBoxMessage::parse(text);
            if (!message)
                return;
            if (const auto *start = message->as<BlackBoxTestStart>()) {
                testId = start->testId();
                name = start->name();
            } else if (const auto *value = message->as<BlackBoxTestValue>()) {
                if (value->kind() != BlackBoxValueKind::result)
                    return;
                const auto at = index.constFind(value->id());
                if (at != index.constEnd()) {
                    results[*at] = *value;
                } else {
                    index.insert(value->id(), results.size());
                    results.append(*value);
                }
            } else if (const auto *s = message->as<BlackBoxTestStatus>()) {
                status = s->status();
            } else if (const auto *error = message->as<BlackBoxError>()) {
                (void)error->message();
            }
        });
    }

    fuzz::refusesOnlyWithAppException([&] {
        const MetrelTestResult result(testId, name, results, status);
        (void)result.statusLabel();
        (void)result.hasResults();
        for (const MeasurementValue &value : result.toMeasurementValues())
            (void)value;
        for (const BlackBoxTestValue &value : results)
            if (value.value())
                (void)splitMetrelValue(*value.value());
    });

    // Escaping is undone exactly, but for a carriage return, which the tester's side reads back
    // as a line feed.
    const QString text = MetrelBlackBoxService::decodeLine(received.left(256));
    fuzz::check(BlackBoxCommand::unescape(BlackBoxCommand::escape(text)) ==
                QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return 0;
}
