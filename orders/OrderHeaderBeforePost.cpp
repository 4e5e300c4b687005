#include "OrderHeaderBeforePost.h"

#include "OrderSeams.h"

void orderHeaderBeforePost(OrderListSeam &list)
{
    Q_UNUSED(list);
}
