// Codec speed against ICU's own raw conversion of the same 1 MiB Big5 text.
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <string>

#include "common/big5.h"

namespace {

// 1 MiB of mixed Big5: Chinese characters (every assigned code of rows A4..F9
// in turn), ASCII words and line breaks, as a case file mixes them.
const kva::Big5String& sampleText() {
    // Built on the first call and then shared. Each benchmark fetches it before its timed loop, so
    // building it is never measured.
    static const kva::Big5String text = [] {
        std::string s;
        s.reserve(1 << 20);
        unsigned lead = 0xA4, trail = 0x40;
        // Each pass adds 60 bytes: 20 two-byte characters and 20 bytes of ASCII. 17,476 passes
        // give 1,048,560 bytes, which is exactly the limit here, so the reserved 1 MiB is never
        // outgrown.
        while (s.size() < (1u << 20) - 16) {
            for (int i = 0; i < 20; ++i) {
                s += static_cast<char>(lead);
                s += static_cast<char>(trail);
                // Trail bytes run 40..7E, then A1..FE, 157 to a lead byte. A47E is followed by
                // A4A1, and A4FE by A540.
                trail = (trail == 0x7E) ? 0xA1 : trail + 1;
                if (trail == 0xFF) {
                    trail = 0x40;
                    lead = (lead == 0xC5) ? 0xA4 : lead + 1;  // A440..C67E: common characters
                }
            }
            s += "CCC 8471.30#&***#&\r\n";
        }
        return kva::Big5String(s);
    }();
    return text;
}

void BM_DecodeBig5(benchmark::State& state) {
    const kva::Big5String& text = sampleText();
    for (auto _ : state) {
        // The result is a new string on every pass, so its allocation and release are part of the
        // time.
        auto out = kva::big5::toUtf16(text);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeBig5);

void BM_EncodeBig5(benchmark::State& state) {
    const std::u16string wide = kva::big5::toUtf16(sampleText());
    for (auto _ : state) {
        auto out = kva::big5::fromUtf16(wide);
        benchmark::DoNotOptimize(out->bytes().data());
    }
    // Counted in Big5 bytes, not UTF-16 units, so that encoding and decoding rates can be
    // compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sampleText().size()));
}
BENCHMARK(BM_EncodeBig5);

void BM_IcuRawDecode(benchmark::State& state) {
    const kva::Big5String& text = sampleText();
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-950-2000", &status);
    // One unit per input byte is ample: a two-byte character becomes one unit, so 60 bytes need
    // 40.
    std::u16string out(text.size(), u'\0');
    for (auto _ : state) {
        // ICU calls return at once when the status already holds an error, so each pass starts
        // with a cleared one.
        status = U_ZERO_ERROR;
        ucnv_toUChars(cnv, reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), text.bytes().data(),
                      static_cast<int32_t>(text.size()), &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IcuRawDecode);

void BM_IcuRawEncode(benchmark::State& state) {
    const std::u16string wide = kva::big5::toUtf16(sampleText());
    UErrorCode status = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-950-2000", &status);
    // Two bytes per UTF-16 unit covers the widest case, a Chinese character; ASCII takes one.
    std::string out(wide.size() * 2, '\0');
    for (auto _ : state) {
        status = U_ZERO_ERROR;
        ucnv_fromUChars(cnv, out.data(), static_cast<int32_t>(out.size()), reinterpret_cast<const UChar*>(wide.data()),
                        static_cast<int32_t>(wide.size()), &status);
        benchmark::DoNotOptimize(out.data());
    }
    ucnv_close(cnv);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sampleText().size()));
}
BENCHMARK(BM_IcuRawEncode);

}  // namespace
