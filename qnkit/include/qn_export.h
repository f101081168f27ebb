/* Export marking for the qnkit interface. The library is built with hidden
 * visibility; every declaration of the exported interface carries QN_API. */
#ifndef QN_EXPORT_H
#define QN_EXPORT_H

#define QN_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define QN_BEGIN_DECLS extern "C" {
#define QN_END_DECLS }
#else
#define QN_BEGIN_DECLS
#define QN_END_DECLS
#endif

#endif
