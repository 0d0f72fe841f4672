/*
 * Moves an already adopted context into another's share group by rewriting Qt's private share
 * pointers and the membership of both groups; from Qt 6.5 on it changes nothing.
 */
#include "adopted_context_share_group.h"

#include <QOpenGLContext>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
#include <QtGui/private/qopenglcontext_p.h>
#endif

namespace classlib {

void JoinShareGroup(QOpenGLContext* Adopted, QOpenGLContext* Share) {
    if (Adopted == nullptr || Share == nullptr || QOpenGLContext::areSharing(Adopted, Share))
        return;
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    auto groupOf = [](QOpenGLContextGroup* group) {
        return static_cast<QOpenGLContextGroupPrivate*>(QObjectPrivate::get(group));
    };
    QOpenGLContextPrivate* adopted = QOpenGLContextPrivate::get(Adopted);
    // Kept before shareGroup is overwritten, since the old group must still be told to drop
    // Adopted.
    QOpenGLContextGroup* own = adopted->shareGroup;
    adopted->shareContext = Share;
    adopted->shareGroup = Share->shareGroup();
    groupOf(adopted->shareGroup)->addContext(Adopted);
    // Its own group held it alone and nothing else: it goes.
    groupOf(own)->removeContext(Adopted);
#endif
}

}  // namespace classlib
