// Writes the signed request bodies the server benchmark replays (wrk's Lua has no MD5): one
// form body a line, in a fixed mix of competitor fetches and uploads. Every upload is a new
// run (its own player and matchId), so none is answered as a repeat; the fetches ask as a
// few thousand players, at the stages the uploads fill.
//
//   make_server_requests OUT_FILE [REQUESTS] [UPLOAD_PERCENT]
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "QuillCommonDll/WebRequests.h"
#include "server/ServerHarness.h"

namespace st = ringfall::server::testing;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_server_requests OUT_FILE [REQUESTS] [UPLOAD_PERCENT]\n";
    return 2;
  }
  const long requests = argc > 2 ? std::atol(argv[2]) : 200000;
  const long uploadPercent = argc > 3 ? std::atol(argv[3]) : 20;
  std::ofstream out(argv[1], std::ios::binary);
  constexpr int kStages = 10;
  constexpr int kAskers = 4000;
  for (long i = 0; i < requests; ++i) {
    const int stage = 1 + static_cast<int>(i % kStages);
    if (i % 100 < uploadPercent) {
      const std::string user = "bench-uploader-" + std::to_string(i);
      const PlayerMatchRecord run = st::HonestRun(user, "run", stage, stage, true, 100, false);
      out << st::FormBody(0, PlayerMatchRecordToJson(run)) << '\n';
    } else {
      const std::string asker = st::Id("bench-asker-" + std::to_string(i % kAskers));
      out << st::FormBody(1, WebRecordToJson(GetCompetitorData{{}, asker, stage, stage, stage})) << '\n';
    }
  }
  if (!out) {
    std::cerr << "make_server_requests: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
