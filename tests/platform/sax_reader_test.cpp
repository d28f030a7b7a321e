/*
 * Runs sax::SaxReader over in-memory documents and a missing path, with Recorder collecting what
 * it reports: element starts and ends with their names, an id attribute, character text, and the
 * fatal error with its line. The tests cover namespace resolution for default and prefixed names,
 * entity decoding, a mismatched end tag, empty input, an unopenable file, and a chain of nested
 * entity declarations.
 */
#include "platform/sax/sax_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace altimar::testing {
namespace {

// The constructor registers the object as both handlers of its own reader, so each test only has
// to call r.reader.parse.
struct Recorder : sax::ContentHandler, sax::ErrorHandler {
  void startElement(std::string_view uri, std::string_view local, std::string_view qName,
                    const sax::Attributes& atts) override {
    events.push_back("start " + std::string(qName) + " (" + std::string(local) + " in " +
                     std::string(uri) + ")");
    // Looking up by local name ignores the prefix, so x:id='t1' in the first test is reported as
    // id=t1.
    if (const auto id = atts.getValueFromLocalName("id"))
      events.push_back("id=" + std::string(*id));
  }
  void endElement(std::string_view, std::string_view, std::string_view qName) override {
    events.push_back("end " + std::string(qName));
  }
  // Appends every call, so text delivered in several pieces still compares as one string.
  void characters(std::string_view t) override { text.append(t); }
  void fatalError(const std::string& message, long line, long) override {
    error = message;
    errorLine = line;
  }
  std::vector<std::string> events;
  std::string text, error;
  long errorLine = 0;
  sax::SaxReader reader;
  Recorder() {
    reader.setContentHandler(this);
    reader.setErrorHandler(this);
  }
};

TEST(SaxReader, ReportsQualifiedAndLocalNamesAndAttributesByLocalName) {
  Recorder r;
  ASSERT_TRUE(
      r.reader.parse("<kml xmlns='http://www.opengis.net/kml/2.2' xmlns:gx='urn:gx'>"
                     "<gx:Tour x:id='t1' xmlns:x='urn:x'>a &amp; b</gx:Tour></kml>"));
  EXPECT_EQ(r.events, (std::vector<std::string>{"start kml (kml in http://www.opengis.net/kml/2.2)",
                                                "start gx:Tour (Tour in urn:gx)", "id=t1",
                                                "end gx:Tour", "end kml"}));
  EXPECT_EQ(r.text, "a & b");
}

TEST(SaxReader, MalformedInputStopsWithAnErrorAndItsLine) {
  Recorder r;
  EXPECT_FALSE(r.reader.parse("<a>\n<b></a>"));
  // The mismatched </a> comes after the newline, so the reported line is 2.
  EXPECT_EQ(r.errorLine, 2);
  EXPECT_FALSE(r.error.empty());
  EXPECT_FALSE(r.reader.parse(""));
  EXPECT_FALSE(r.reader.parseURL("/nonexistent/file.kml"));
  EXPECT_NE(r.reader.lastError().find("cannot open"), std::string::npos);
}

TEST(SaxReader, EntityExpansionBombsAreRefused) {
  // Each entity stands for ten of the one before: 10^10 characters in all.
  std::string doc = "<!DOCTYPE d [<!ENTITY a 'aaaaaaaaaa'>";
  char prev = 'a';
  // e runs from b to k while prev trails it by one letter, so each new entity refers to the one
  // before ten times.
  for (char e = 'b'; e <= 'k'; ++e, ++prev) {
    doc += std::string("<!ENTITY ") + e + " '";
    for (int k = 0; k < 10; ++k) doc += std::string("&") + prev + ";";
    doc += "'>";
  }
  doc += "]><d>&k;</d>";
  Recorder r;
  EXPECT_FALSE(r.reader.parse(doc));
  // Refusal has to come before full expansion: fewer than 100 million characters may reach the
  // handler.
  EXPECT_LT(r.text.size(), 100000000u);
}

}  // namespace
}  // namespace altimar::testing
