// Lists of the shipped content read from the content itself (the level scenes of the build list,
// the templates of a folder), so that content added later (a race variant, a legacy level, a
// traffic vehicle) is covered by the tables that use them.
#pragma once

#include <string>
#include <vector>

namespace content_test {

// Every scene of the build list, in build order.
std::vector<std::string> BuildListScenes();

// The scenes of the build list that hold a run controller (`GamePlayController`) or a recycled
// road (`Visibility`), on their own objects or inside the templates they place.
std::vector<std::string> BuildListLevels();

// The levels of the legacy garage: the scenes of the build list that end with its score display
// (`EndScoreDisplayer`).
std::vector<std::string> BuildListLegacyLevels();

// What went wrong reading the build list or a scene for the lists above ("" when nothing did).
// The tables are made before any test runs, so a problem is kept here for a test to report.
std::string BuildListProblem();

// The template resources of a folder of the content roots, by resource path, sorted
// ("Traffic" -> "Traffic/Ambulance", ...).
std::vector<std::string> ShippedTemplates(const std::string& folder);

// A scene name as a test name: letters, digits and '_' only ("S2_City 1" -> "S2_City_1").
std::string TestNameOf(const std::string& scene);

}  // namespace content_test
