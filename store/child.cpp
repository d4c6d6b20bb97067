#include "store/child.h"

#include "store/stored_date.h"

QString Child::id() const
{
    return text_or("id", QString());
}

QString Child::name() const
{
    return text_or("name", QString());
}

QString Child::gender() const
{
    return text_or("gender", QString());
}

QString Child::birthday_text() const
{
    return text_or("birthday", QString());
}

QString Child::note() const
{
    return text_or("note", QString());
}

QDate Child::birthday() const
{
    return stored_date(birthday_text());
}
