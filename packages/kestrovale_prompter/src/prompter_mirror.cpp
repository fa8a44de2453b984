#include "kestrovale/prompter/prompter_mirror.h"

#include "kestrovale/design/layout/cutout_safe_insets.h"

namespace kestrovale {

PrompterMirror::PrompterMirror(QWidget *parent) : QWidget(parent) {}

void PrompterMirror::setMirrored(bool mirrored)
{
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    repaintLayers();
    Q_EMIT mirroredChanged(mirrored);
}

void PrompterMirror::addLayer(QWidget *layer)
{
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->raise();
    layer->show();
}

void PrompterMirror::setDisplayInsets(std::optional<QMarginsF> insets)
{
    m_displayInsets = insets;
    repaintLayers();
}

QMarginsF PrompterMirror::displayInsets() const
{
    return m_displayInsets.value_or(safeAreaInsets(this));
}

const PrompterMirror *PrompterMirror::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (const auto *mirror = qobject_cast<const PrompterMirror *>(w))
            return mirror;
    }
    return nullptr;
}

QTransform PrompterMirror::transform(bool mirrored, double width)
{
    return mirrored ? QTransform(-1, 0, 0, 1, width, 0) : QTransform();
}

QMarginsF PrompterMirror::flipped(const QMarginsF &insets, bool mirrored)
{
    if (!mirrored)
        return insets;
    return QMarginsF(insets.right(), insets.top(), insets.left(), insets.bottom());
}

QTransform PrompterMirror::transformFor(const QWidget *widget)
{
    const auto *mirror = of(widget);
    return transform(mirror && mirror->isMirrored(), widget->width());
}

QPointF PrompterMirror::pointerFor(const QWidget *widget, QPointF position)
{
    return transformFor(widget).map(position);
}

QMarginsF PrompterMirror::safeInsetsFor(const QWidget *widget)
{
    const auto *mirror = of(widget);
    if (!mirror)
        return safeAreaInsets(widget);
    return flipped(mirror->displayInsets(), mirror->isMirrored());
}

void PrompterMirror::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (auto *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}

void PrompterMirror::repaintLayers()
{
    update();
    for (auto *child : findChildren<QWidget *>())
        child->update();
}

} // namespace kestrovale
