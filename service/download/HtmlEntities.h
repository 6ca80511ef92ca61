#pragma once

#include <QString>

// The named character references of HTML that item texts on the platform carry (&le;, &nbsp;
// and the like) but that XML does not declare, so that such a reply can still be read.
class HtmlEntities
{
public:
    // text with every such reference replaced by its character; XML's own five (&amp; &lt; &gt;
    // &quot; &apos;), numeric references and unknown names are left as they are.
    static QString decode(const QString &text);
    // The character of one name, or a null character when the name is not an HTML one.
    static QChar character(QStringView name);
};
