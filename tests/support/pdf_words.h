/*
 * Turns the tool's markup into a list that tests can search by word or page. One pass over the
 * output counts page tags and gives each word the count reached so far, so words keep the order in
 * which the tool printed them. Anything that matches neither tag is skipped, error text included,
 * so a run that printed no markup gives zero pages and no words.
 */
#pragma once
// Reading a printed PDF back with poppler's pdftotext -bbox: every word with
// its page and its box in millimetres from the sheet's top left corner.

#include <regex>
#include <string>
#include <vector>

#include "tests/support/host_tool.h"

namespace kva::test {

struct PdfWord {
    int page = 0;  ///< from 1
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;  ///< UTF-8
};

struct PdfText {
    int pages = 0;
    std::vector<PdfWord> words;

    // Matches the whole word exactly, case included; page 0 means any page.
    std::vector<PdfWord> find(const std::string& text, int page = 0) const {
        std::vector<PdfWord> out;
        for (const PdfWord& w : words) {
            if (w.text == text && (page == 0 || w.page == page)) {
                out.push_back(w);
            }
        }
        return out;
    }
    std::vector<PdfWord> onPage(int page) const {
        std::vector<PdfWord> out;
        for (const PdfWord& w : words) {
            if (w.page == page) out.push_back(w);
        }
        return out;
    }
};

// The ampersand entity comes last so that text is decoded only once: "&amp;lt;" becomes "&lt;" and
// not "<".
inline std::string unescapeXml(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities) {
        // The search resumes after the replacement, so "&amp;amp;" yields "&amp;" and not "&".
        for (std::size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos;
             pos += std::char_traits<char>::length(to)) {
            s.replace(pos, std::char_traits<char>::length(from), to);
        }
    }
    return s;
}

/// Runs pdftotext -bbox on the file.
inline PdfText readPdfText(const std::string& path) {
    PdfText out;
    const std::string xml = runHostTool("pdftotext", {"-bbox"}, {path, "-"});
    // A point is 1/72 inch, so 72 becomes 25.4 mm.
    constexpr double kMmPerPt = 25.4 / 72.0;
    static const std::regex token(
        R"re(<page [^>]*>|<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        // A page tag leaves the number groups empty, and std::stod would throw on them.
        if (m.str(0).rfind("<page", 0) == 0) {
            ++out.pages;
            continue;
        }
        out.words.push_back(PdfWord{out.pages, std::stod(m.str(1)) * kMmPerPt, std::stod(m.str(2)) * kMmPerPt,
                                    std::stod(m.str(3)) * kMmPerPt, std::stod(m.str(4)) * kMmPerPt,
                                    unescapeXml(m.str(5))});
    }
    return out;
}

}  // namespace kva::test
