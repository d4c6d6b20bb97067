#include "app/instance_lock_texts.h"

#include "app/instance_lock.h"
#include "store/shown_path.h"

QString InstanceLockTexts::already_open(const InstanceLock& lock, const QString& data_dir)
{
    const QString claim = lock.blocking_claim();
    const QString elsewhere = claim.isEmpty() || lock.claim_of_this_computer() || lock.claim_holder().isEmpty()
        ? QString()
        : QStringLiteral("在电脑 “%1” 上").arg(lock.claim_holder());
    QString text = QStringLiteral("视力检查记录表已经%1打开了（数据文件夹 “%2”）。请使用已经打开的窗口：同一份数据一次只能在一个窗口中修改。")
                       .arg(elsewhere, shown_path(data_dir));
    // Only a claim of another computer, or one that does not read as a claim,
    // can outlive its program: the parent may have to remove it.
    if (!claim.isEmpty() && !lock.claim_of_this_computer())
        text += QStringLiteral("\n\n如果确定那里的视力检查记录表已经关闭（例如那台电脑断了电），请删除文件 “%1” 后再启动。")
                    .arg(shown_path(claim));
    return text;
}

QString InstanceLockTexts::cannot_keep_out(const QString& data_dir)
{
    return QStringLiteral("数据文件夹 “%1” 所在的位置不能加锁（例如只读的文件夹，或不支持文件锁的网络共享），"
                          "视力检查记录表无法阻止同一份数据在另一个窗口中再打开一次。\n请只打开一个视力检查记录表窗口。")
        .arg(shown_path(data_dir));
}
