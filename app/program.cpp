/*
 * Claims the current folder, then builds the main window, wires in two secondary windows made on
 * first request, and runs the platform's loop on the main window.
 */
#include "app/program.h"

#include <memory>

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
  // Both start null, and being declared after form1 they are destroyed before it and before
  // application.
  std::unique_ptr<TForm2> form2;
  std::unique_ptr<TForm3> form3;
  form1.setSecondaryWindows(
      [&]() -> Window& {
        if (!form2) form2 = std::make_unique<TForm2>(application);
        return form2->window();
      },
      [&]() -> Window& {
        if (!form3) form3 = std::make_unique<TForm3>(application, form1.catalogue());
        return form3->window();
      },
      [&] {
        // Without the test, a call before form3 was first requested would dereference null.
        if (form3) form3->formClosed();
      });
  platform.run(form1.window());
  return 0;
}

}  // namespace murivane
