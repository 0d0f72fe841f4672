// Qt 6.4 puts a context it adopts in a share group of its own, whatever
// context it is told the adopted one shares with.
//
// What goes wrong: QNativeInterface::QGLXContext::fromNative(context, share)
// (and the visual overload) hands `share` to the platform's context only;
// the QOpenGLContext made gets a new QOpenGLContextGroup, its shareContext()
// is null and QOpenGLContext::areSharing(adopted, share) is false, although
// the native contexts share their objects. Qt's resource classes then refuse
// each other's objects: a QOpenGLBuffer made in one context does not bind in
// the other ("buffer is not valid in the current context").
//
// Seen on: Qt 6.4.2 (Debian 12), xcb. The test
// QtGLClasses.PanelsSharingListsShareQtsResourcesToo shows it: without the
// adopted context moved into the group, areSharing is false.
#pragma once

class QOpenGLContext;

namespace classlib {

// Moves `Adopted`, just adopted and holding no resources yet, into the share
// group of `Share` (nothing when either is null or they share already).
void JoinShareGroup(QOpenGLContext* Adopted, QOpenGLContext* Share);

}  // namespace classlib
