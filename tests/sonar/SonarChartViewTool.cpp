// SonarChartViewTool: paints a chart view picture and writes it as a 16-grey PGM (P5, maxval 15).
//
//   SonarChartViewTool <picture> <directory>     writes <directory>/<picture>.pgm to look at
//   SonarChartViewTool --write-golden <picture>  replaces the golden SonarChartViewPaintTest compares
//
// A golden is only ever replaced by the second form, run by hand after the new picture has been
// looked at. One picture a run: the kernel boots once per process.
#include "tests/graphics/PictureTool.h"
#include "tests/sonar/SonarChartViewScene.h"

int main(int argc, char** argv)
{
    EndPictureTool(RunNamedPictureTool(argc, argv, PictureNames(SonarChartViewPictures()), RenderChartViewPicture,
                                       ChartViewGoldenPath));
}
