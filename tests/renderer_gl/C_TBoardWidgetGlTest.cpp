// Drawings made with the pointer on the OpenGL board widget: the same tests
// as on the software one.
#include "renderer/BoardWidgetTests.h"

namespace boardwidget {

INSTANTIATE_TEST_SUITE_P(OpenGlBoard, BoardWidgetTest, ::testing::Values(e_TBoard::OpenGL),
                         [](const ::testing::TestParamInfo<e_TBoard>&) { return std::string("OpenGL"); });

} // namespace boardwidget
