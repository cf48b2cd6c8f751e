// The second network's settings record, for content.
#include "ads/ClassVidnet.h"

#include "platform/core/TypeRegistry.h"

TW_RECORD(ClassVidnet) {
  t.Field("IsTest", &ClassVidnet::IsTest);
  t.Field("AppId", &ClassVidnet::AppId);
  t.Field("RewardedZone", &ClassVidnet::RewardedZone);
}
