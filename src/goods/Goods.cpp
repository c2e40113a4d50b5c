#include "goods/Goods.h"

void RegisterGoodsWindows()
{
}
