#pragma once
#include "platform/report/PageModel.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPictures.h"
#include "platform/report/RowSet.h"

#include <QImage>
#include <QMap>
#include <QString>
#include <memory>

namespace telvo::report {

// What a layout is bound to. Names of texts, images and subreports are
// compared in upper case.
struct Bindings {
    QMap<QString, QString> texts;
    QMap<QString, QImage> images;
    QMap<QString, RowSet> subreports;
};

// Sorts and groups the rows and lays them out in pages; the pictures come from
// `pictures`, which every pass over the layout shares, as do the pages that
// show its stored pictures.
// Throws ReportError when the layout names a column the rows do not have.
Document layoutDocument(const Layout& layout, const RowSet& rows, const Bindings& bindings,
                        const std::shared_ptr<PictureStore>& pictures);

} // namespace telvo::report
