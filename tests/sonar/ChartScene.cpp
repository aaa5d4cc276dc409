#include "tests/sonar/ChartScene.h"

#include "graphics/GraphicsServer.h"
#include "services/SharedHandle.h"
#include "sonar/SonarEngine.h"
#include "sonar/SonarEngineState.h"
#include "sonar/SonarRecords.h"
#include "tests/sonar/SonarHarness.h"

namespace {

constexpr int ChartedPings = 400;
// Far beyond what the charted pings need; only a stalled chart gets this far.
constexpr int PingLimit = 4 * ChartedPings;

struct Image {
    const char* suffix;
    Point size;
    int16_t level;
    bool base;
};

constexpr Image Images[] = {
    {"base", Point(320, 1280), 2, true},
    {"zoom0", Point(289, 304), 0, false},
    {"zoom2", Point(289, 304), 2, false},
};

}  // namespace

const std::vector<std::string>& ChartSceneNames()
{
    static const std::vector<std::string> names = {"default", "fish-id-off"};
    return names;
}

std::vector<ChartPicture> RenderChartScene(const std::string& scene)
{
    if (scene != "default" && scene != "fish-id-off") return {};
    if (!SonarHarness::Start()) return {};
    // Static, so that a run that fails part way never drops a last handle off a task: the process
    // ends with _exit, which runs no static destructor.
    static SharedHandle handles[std::size(Images)];
    bool registered = true;
    SonarHarness::OnTask([&] {
        if (scene == "fish-id-off") {
            SonarFeatureFlags flags = SonarEngine::State().featureFlags;
            flags.fishId = false;
            SonarEngine::ApplyFeatureFlags(flags);
        }
        for (size_t i = 0; i < std::size(Images); ++i) {
            const Image& image = Images[i];
            registered &= SonarEngine::RegisterChart(image.size, image.level, 0, image.base, false, MailboxAddress(),
                                                     handles[i]) == 0;
        }
    });
    if (!registered) return {};
    const uint32_t first = SonarEngine::State().columnCounter[0];
    for (int i = 0; i < PingLimit && SonarEngine::State().columnCounter[0] - first < ChartedPings; ++i) {
        if (!SonarHarness::Ping()) return {};
    }
    if (SonarEngine::State().columnCounter[0] - first != ChartedPings) return {};
    SonarHarness::Take();

    std::vector<ChartPicture> pictures;
    SonarHarness::OnTask([&] {
        for (size_t i = 0; i < std::size(Images); ++i) {
            const auto* chart = dynamic_cast<const ChartImage*>(handles[i].Object());
            pictures.push_back({scene + "-" + Images[i].suffix, CaptureCanvas(*CanvasOfHandle(chart->surface))});
        }
        // A last handle goes on a task: its release takes the engine mutex.
        for (SharedHandle& handle : handles) handle.Release();
    });
    return pictures;
}
