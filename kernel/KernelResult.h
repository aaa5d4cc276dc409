// The kernel's result codes.
#pragma once

// Zero is success and the others are positive codes, such as KernelNoMessage from Mailbox::Get.
constexpr int KernelSuccess = 0;
constexpr int KernelBadAddress = 10000;
constexpr int KernelMailboxFull = 10001;
constexpr int KernelTimeout = 10002;
constexpr int KernelNoMessage = 10100;
constexpr int KernelBadReplyAddress = 10201;
constexpr int KernelReplyMismatch = 10300;
