#include "app/program.h"

#include "about/about_window.h"
#include "app/main_window.h"
#include "ui/application.h"
#include "viewer/viewer_window.h"

namespace murivane {

int runProgram(Platform& platform) {
  // A second start on a folder hands over before it reads anything of the folder's.
  if (!platform.claimFolder(platform.fileSystem().currentFolder())) return 0;
  Application application(platform);
  application.setTitle("Murivane V1");
  TForm1 form1(application);
  TForm2 form2(application);
  TForm3 form3(application, form1.catalogue());
  form1.setSecondaryWindows(form2.window(), form3.window(), [&form3] { form3.FormClosed(); });
  platform.run(form1.window());
  return 0;
}

}  // namespace murivane
