#pragma once

// The ordered checks and derivations of an order header before it is
// posted. The order list's header dataset calls it from its BeforePost; the
// rules read the header, the company and its parameters through the list.
// A refusal raises (Abort after the user was told, Error otherwise) and the
// caller's transaction is rolled back by the caller.

class OrderListSeam;

void orderHeaderBeforePost(OrderListSeam &list);
