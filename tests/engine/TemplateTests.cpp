/*
 * Builds object trees from JSON template files and checks the result, using real files in a
 * temporary folder. A test writes its JSON with Write, then asks library_, rooted at that folder,
 * to instantiate it into the scene of engine_. Two registered kinds stand for a factory that works
 * and one that throws. Log output is gathered in log_, so a failed build can be checked by its
 * message as well as by its null result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"

namespace {

struct Radius : engine::Component {
  float r;
  explicit Radius(float v) : r(v) {}
};

class TemplateTest : public ::testing::Test {
 protected:
  TemplateTest()
      : dir_(std::filesystem::temp_directory_path() / ("ringfall-templates-" + std::to_string(::getpid()))),
        library_(dir_.string()) {
    // An ofstream does not create folders, so this one must exist before a test writes
    // "Monsters/Slime".
    std::filesystem::create_directories(dir_ / "Monsters");
    library_.Register("Monster", [](engine::GameObject& o, const engine::TemplateData& d) {
      o.AddComponent<Radius>(d.Float("radius", 1));
    });
    library_.Register("Broken", [](engine::GameObject&, const engine::TemplateData&) {
      throw std::runtime_error("picture missing");
    });
    previous_ = engine::SetLogSink([this](engine::LogLevel, std::string_view m) { log_ += std::string(m) + "\n"; });
  }
  ~TemplateTest() override {
    engine::SetLogSink(previous_);
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the file is complete before
  // Instantiate reads it.
  void Write(const std::string& path, const std::string& json) { std::ofstream(dir_ / (path + ".json")) << json; }

  // Must stay declared before library_, which is built from it: members are initialised in
  // declaration order.
  std::filesystem::path dir_;
  engine::TemplateLibrary library_;
  engine::Engine engine_;
  std::string log_;
  engine::LogSink previous_;
};

TEST_F(TemplateTest, BuildsTheTreeWithData) {
  Write("Monsters/Slime", R"({"kind":"Monster","name":"Slime","data":{"radius":0.25},
    "children":[{"kind":"Monster","name":"Eye","position":[0,0.4],"data":{"radius":0.1}},{"name":"Shadow","active":false}]})");
  engine::GameObject* slime = library_.Instantiate(engine_.scene(), "Monsters/Slime", {}, {3, 4});
  ASSERT_NE(slime, nullptr) << log_;
  EXPECT_EQ(slime->name(), "Slime");
  EXPECT_FLOAT_EQ(slime->GetComponent<Radius>()->r, 0.25f);
  EXPECT_EQ(slime->position(), (engine::Vec2{3, 4}));
  ASSERT_EQ(slime->children().size(), 2u);
  engine::GameObject* eye = engine_.scene().Get(slime->children()[0]);
  EXPECT_FLOAT_EQ(eye->GetComponent<Radius>()->r, 0.1f);
  // World position: the root's y of 4 plus the eye's local 0.4.
  EXPECT_NEAR(eye->position().y, 4.4f, 1e-5);
  EXPECT_FALSE(engine_.scene().Get(slime->children()[1])->activeSelf());
  // A second instance comes from the cached template.
  std::filesystem::remove(dir_ / "Monsters/Slime.json");
  EXPECT_NE(library_.Instantiate(engine_.scene(), "Monsters/Slime"), nullptr);
}

TEST_F(TemplateTest, BadTemplatesAreNamedAndLeaveNothingBehind) {
  struct Case {
    const char* path;
    const char* json;  // null: no file
    const char* expected;
  };
  const Case cases[] = {
      {"Missing", nullptr, "missing"},
      {"NotJson", "{kind:", "not valid JSON"},
      {"UnknownKind", R"({"kind":"Dragon"})", "kind \"Dragon\""},
      {"BadPosition", R"({"children":[{"position":[1]}]})", "root.children[0].position"},
      {"BadData", R"({"kind":"Monster","data":[1,2]})", "root.data must be an object"},
      {"FactoryFails", R"({"children":[{"kind":"Monster"},{"kind":"Broken"}]})", "picture missing"},
  };
  for (const Case& c : cases) {
    if (c.json) Write(c.path, c.json);
    // Otherwise a message from an earlier case could satisfy this one.
    log_.clear();
    EXPECT_EQ(library_.Instantiate(engine_.scene(), c.path), nullptr) << c.path;
    EXPECT_NE(log_.find(c.expected), std::string::npos) << c.path << ": " << log_;
    // Objects are counted after a frame, so removal may wait until then. FactoryFails has a good
    // sibling before the broken one, and that must go too.
    engine_.Frame(0);
    EXPECT_EQ(engine_.scene().liveCount(), 0u) << c.path;
  }
}

}  // namespace
