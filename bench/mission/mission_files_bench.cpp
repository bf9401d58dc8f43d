// SPDX-License-Identifier: GPL-3.0-or-later
// The mission files with a set of 100 missions of 100 points each. Reading into missions
// should cost little beyond libxml2's parse of the same text into a tree: under
// callgrind, compare the inclusive cost of read_missions with that of parse_tree_only
// (both run the same number of times in the *Callgrind benchmarks).
#include "mission/json_io.hpp"
#include "mission/xml_io.hpp"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>
#include <vector>

namespace {

constexpr int kMissions = 100;
constexpr int kPoints = 100;

std::vector<Mission> make_set() {
  std::vector<Mission> set;
  for (int s = 0; s < kMissions; s++) {
    Mission m;
    m.zoom = 16;
    m.homey = 51.5;
    m.homex = -0.1;
    std::vector<MissionItem> items;
    for (int i = 0; i < kPoints; i++) {
      MissionItem it;
      it.no = i + 1;
      it.action = static_cast<int32_t>(i % 10 == 9 ? MSPAction::POSHOLD_TIME : MSPAction::WAYPOINT);
      it.lat = 51.5 + 0.0001234567 * i + 0.01 * s;
      it.lon = -0.1 - 0.0007654321 * i;
      it.alt = 40 + i % 60;
      it.param1 = it.action == static_cast<int32_t>(MSPAction::POSHOLD_TIME) ? 15 : 500;
      m.check_wp_sanity(it);
      if (it.alt > m.max_alt) m.max_alt = it.alt;
      items.push_back(it);
    }
    m.update_meta(std::move(items));
    set.push_back(std::move(m));
  }
  return set;
}

const std::string& xml_text() {
  static const std::string text = [] {
    auto set = make_set();
    return xml_io::to_xml_string(set, true);
  }();
  return text;
}

// libxml2 alone: the same text, the same options, into a tree and freed.
[[gnu::noinline]] void parse_tree_only(const std::string& text) {
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  xmlDocPtr doc = xmlCtxtReadMemory(
      ctxt, text.data(), static_cast<int>(text.size()), nullptr, nullptr,
      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
  benchmark::DoNotOptimize(doc);
  xmlFreeDoc(doc);
  xmlFreeParserCtxt(ctxt);
}

[[gnu::noinline]] size_t read_missions(const std::string& text) {
  auto missions = xml_io::read_xml_string(text);
  size_t n = 0;
  if (missions)
    for (const auto& m : *missions) n += m.size();
  return n;
}

void BM_LibxmlTree(benchmark::State& state) {
  const std::string& text = xml_text();
  for (auto _ : state) parse_tree_only(text);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReadXml(benchmark::State& state) {
  const std::string& text = xml_text();
  for (auto _ : state) {
    size_t n = read_missions(text);
    if (n != static_cast<size_t>(kMissions * kPoints)) state.SkipWithError("items lost");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteXml(benchmark::State& state) {
  auto set = make_set();
  for (auto _ : state) benchmark::DoNotOptimize(xml_io::to_xml_string(set, true));
}

void BM_ReadJson(benchmark::State& state) {
  auto set = make_set();
  const std::string text = json_io::to_json(set, false);
  for (auto _ : state) benchmark::DoNotOptimize(json_io::from_json(text));
}

void BM_WriteJson(benchmark::State& state) {
  auto set = make_set();
  for (auto _ : state) benchmark::DoNotOptimize(json_io::to_json(set, false));
}

// Fixed counts for callgrind: one warm-up read of each first, so one-time set-up of
// the library is in neither figure.
void BM_Callgrind(benchmark::State& state) {
  const std::string& text = xml_text();
  parse_tree_only(text);
  read_missions(text);
  for (auto _ : state) {
    parse_tree_only(text);
    benchmark::DoNotOptimize(read_missions(text));
  }
}

}  // namespace

BENCHMARK(BM_LibxmlTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Callgrind)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
